/*
 * Turns a scanner's record into a scene on disk and in memory, then answers for its camera, its
 * name, its calibration and its scans. Construction loads the object and writes an STL copy and a
 * state file into the scanner's folder; the setters rewrite the state file when a value changes,
 * and the camera's device path names that same file. A working calibration and a stored one are
 * kept apart, joined by the calls that read and store. Destruction removes the files and the
 * folder.
 */
#include "simulated_scanner.h"

#include "file_output.h"
#include "thing_archive_meshes.h"
#include "wire.h"

#include <simscanner/png.h>
#include <simscanner/stl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace standin {

namespace {

constexpr char kArchiveMagic[] = "PK\x03\x04";

// The meshes of an STL file or of a thing archive, all in one; the sample
// object for an empty path.
simscanner::Mesh readObject(const std::string& path, const std::string& folder) {
    if (path.empty()) {
        return simscanner::sampleObject();
    }
    char head[4] = {};
    // A file shorter than four bytes fails here too, so the comparison below has a full head to
    // look at.
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.read(head, sizeof head)) {
        throw std::invalid_argument("cannot read the scanner's object " + path);
    }
    // Compares four bytes, not the array's five, which would take in the terminating NUL. Whatever
    // lacks this signature is read as STL, whatever its extension.
    if (std::memcmp(head, kArchiveMagic, 4) != 0) {
        try {
            return simscanner::readStl(path);
        } catch (const std::runtime_error& e) {
            // Rethrown as the exception type the constructor promises for an object it cannot
            // read.
            throw std::invalid_argument(std::string("the scanner's object: ") + e.what());
        }
    }
    simscanner::Mesh all;
    for (const std::string& mesh : extractArchiveMeshes(path, folder)) {
        const simscanner::Mesh part = simscanner::readStl(mesh);
        all.corners.insert(all.corners.end(), part.corners.begin(), part.corners.end());
        // The extracted file is needed only until its corners are copied; left behind, it would
        // keep the destructor's rmdir from removing the folder.
        std::remove(mesh.c_str());
    }
    if (all.corners.empty()) {
        throw std::invalid_argument("the scanner's object " + path + " holds no STL mesh");
    }
    return all;
}

}  // namespace

SimulatedScanner::SimulatedScanner(const Json::Value& record, const std::string& folder)
    : portName_(record["port_name"].asString()),
      serial_(record["serial"].asString()),
      vendorId_(record["vid"].asInt()),
      productId_(record["pid"].asInt()),
      name_(record["name"].asString()),
      firmware_(record["firmware_version"]),
      userCalibration_(record["user_calibration"].asBool()),
      source_(record["object"].asString()),
      folder_(folder),
      statePath_(folder + "/scene.json"),
      scanNoise_(record["scan_noise"].asFloat()) {
    // A folder that already exists is accepted. Only the last level is made, so its parent must
    // exist, and this comes before the object is read because an archive is unpacked into it.
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error("cannot make " + folder_ + ": " + std::strerror(errno));
    }
    state_.machineName = record["machine_name"].asString();
    state_.objectPath = folder_ + "/object.stl";
    state_.width = record["frame_size"][0].asInt();
    state_.height = record["frame_size"][1].asInt();
    state_.frameRate = record["frame_rate"].asDouble();
    scene_ = simscanner::makeScene(state_.width, state_.height, readObject(source_, folder_));
    // The object goes to disk before the state that names its path, so whoever reads the state
    // finds the object there.
    writeFileAtomically(state_.objectPath, simscanner::encodeStl(scene_.object));
    writeState();
    // Measured from the scene, so the scene must be built first. Both copies start equal, which
    // gives a record with user_calibration set something to read back.
    calibration_ = stored_ = measuredCalibration();
}

bool SimulatedScanner::readStoredCalibration() {
    // Without a stored calibration the working one stays as it is. Dropping clears just this flag,
    // so stored_ keeps its old content but is out of reach until the next store.
    if (userCalibration_) {
        calibration_ = stored_;
    }
    return userCalibration_;
}

void SimulatedScanner::storeCalibration() {
    stored_ = calibration_;
    userCalibration_ = true;
}

// The files go first, since rmdir removes only an empty folder.
SimulatedScanner::~SimulatedScanner() {
    ::unlink(statePath_.c_str());
    ::unlink(state_.objectPath.c_str());
    ::rmdir(folder_.c_str());
}

Json::Value SimulatedScanner::portRecord() const {
    Json::Value port(Json::objectValue);
    port["name"] = portName_;
    port["label"] = "Velmarine";
    port["iserial"] = serial_;
    port["vid"] = vendorId_;
    port["pid"] = productId_;
    port["driver_profiles"] = Json::Value(Json::objectValue);
    return port;
}

void SimulatedScanner::setName(const std::string& name) {
    // Counts bytes, not characters: eight two-byte UTF-8 letters make 16 and are refused, while 15
    // ASCII letters fit.
    if (name.size() > kNameBytes) {
        throw ServiceFault(kServiceError, "NameTooLongError",
                           "the scanner keeps at most " + std::to_string(kNameBytes) +
                               " bytes of name, not " + std::to_string(name.size()));
    }
    if (name.find('\0') != std::string::npos) {
        throw ServiceFault(kServiceError, "InvalidNameError",
                           "the scanner's name cannot hold a NUL character");
    }
    name_ = name;
}

void SimulatedScanner::setLasers(int lasers) {
    // An unchanged value skips the file write; the turntable and exposure setters do the same.
    if (state_.lasers != lasers) {
        state_.lasers = lasers;
        writeState();
    }
}

void SimulatedScanner::setTurntableAngle(float degrees) {
    if (state_.turntableAngle != degrees) {
        state_.turntableAngle = degrees;
        writeState();
    }
}

void SimulatedScanner::setExposure(float exposure) {
    if (state_.exposure != exposure) {
        state_.exposure = exposure;
        writeState();
    }
}

// The exposure is kept and may rewrite the state file, while the lasers count for this picture
// alone and leave the switched-on ones as they were. The angle comes from the current state.
std::string SimulatedScanner::captureImage(int lasers, float exposure) {
    setExposure(exposure);
    renderer_.render(scene_, lasers, state_.turntableAngle, exposure, frame_);
    return simscanner::encodePng(frame_);
}

const simscanner::LaserScan& SimulatedScanner::laserScan() {
    // Built once from the scene, which stays fixed after construction, so turning the table or
    // switching lasers does not call for a new one. The returned reference lasts as long as the
    // scanner.
    if (!laserScan_) {
        // The same seed for every scan: a scan repeated measures alike.
        constexpr std::uint64_t kSeed = 0x5CA115EEDull;
        laserScan_ = std::make_unique<simscanner::LaserScan>(scene_, scanNoise_, kSeed);
    }
    return *laserScan_;
}

std::string SimulatedScanner::cameraDevicePath() const {
    return simscanner::kSyntheticDevicePrefix + statePath_;
}

Json::Value SimulatedScanner::toJson() const {
    Json::Value scanner(Json::objectValue);
    scanner["port_name"] = portName_;
    scanner["machine_name"] = state_.machineName;
    scanner["connected"] = connected_;
    scanner["name"] = name_;
    scanner["firmware_version"] = firmware_;
    scanner["user_calibration"] = userCalibration_;
    scanner["lasers"] = state_.lasers;
    scanner["turntable_angle"] = state_.turntableAngle;
    scanner["exposure"] = state_.exposure;
    scanner["camera_device_path"] = cameraDevicePath();
    return scanner;
}

// Written atomically so that a reader of the camera's path does not meet a half-written state.
void SimulatedScanner::writeState() { writeFileAtomically(statePath_, state_.toJson()); }

}  // namespace standin
