/*
 * Derives a calibration from a simulated scene, merges parts of one calibration into another and
 * converts calibrations to and from text. Measuring expresses the scene's turntable and laser
 * planes along the camera's axes. Writing puts out one "key: value" line per entry; reading
 * collects such lines into a map, insists that each known key occurs exactly once, and only then
 * fills the structure, so a bad text yields an exception and no partial result. A key added to the
 * writer has to be added to the reader's key list as well, or the reader refuses the file.
 */
#include "scanner_calibration.h"

#include "wire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

namespace standin {

namespace {

constexpr char kFormat[] = "Velmarine calibration";
constexpr int kVersion = 1;

std::string numberText(double value) {
    char text[32];
    // Negative zero equals 0 and so prints as "0", not "-0". Ten significant digits with sign,
    // point and exponent take at most 17 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%.10g", value == 0 ? 0.0 : value);
    return text;
}

template <std::size_t N>
std::string listText(const double (&values)[N]) {
    std::string text = "[";
    for (std::size_t i = 0; i < N; ++i) {
        text += (i ? ", " : "") + numberText(values[i]);
    }
    return text + "]";
}

// The plane in the camera's frame.
void planeInCamera(const simscanner::Camera& camera, const simscanner::Plane& plane,
                   double (&out)[4]) {
    // The first three numbers are the normal's components along the camera's axes. The last
    // follows from moving the origin to the camera: where signedDistance gives 50 for the camera's
    // position, the plane equation there has d = -50.
    const simscanner::Vec3 n = plane.normal;
    out[0] = simscanner::dot(n, camera.right);
    out[1] = simscanner::dot(n, camera.down);
    out[2] = simscanner::dot(n, camera.forward);
    out[3] = -simscanner::signedDistance(plane, camera.position);
}

[[noreturn]] void notCalibration(const std::string& what) {
    throw std::invalid_argument("not a Velmarine calibration file: " + what);
}

// N comes from the array passed in, so a list of any other length is refused. The key must be in
// the map, as at() throws std::out_of_range otherwise; fromYaml checks that all keys are there
// before it calls this.
template <std::size_t N>
void readList(const std::map<std::string, Json::Value>& values, const char* key, double (&out)[N]) {
    const Json::Value& list = values.at(key);
    if (!list.isArray() || list.size() != N) {
        notCalibration(std::string(key) + " must be a list of " + std::to_string(N) + " numbers");
    }
    for (Json::ArrayIndex i = 0; i < N; ++i) {
        if (!list[i].isNumeric() || !std::isfinite(list[i].asDouble())) {
            notCalibration(std::string(key) + " must be a list of " + std::to_string(N) +
                           " numbers");
        }
        out[i] = list[i].asDouble();
    }
}

int readSize(const std::map<std::string, Json::Value>& values, const char* key) {
    const Json::Value& size = values.at(key);
    // isInt also takes a real number with a whole value, so 1280.0 passes, while 1280.5, 0 and
    // negative sizes do not.
    if (!size.isInt() || size.asInt() < 1) {
        notCalibration(std::string(key) + " must be a whole number of pixels");
    }
    return size.asInt();
}

}  // namespace

// The distortion is not set here and keeps its zeros.
ScannerCalibration ScannerCalibration::measured(const simscanner::Scene& scene) {
    const simscanner::Camera& camera = scene.camera;
    ScannerCalibration c;
    c.width = camera.width;
    c.height = camera.height;
    // The matrix is stored row by row: the focal lengths land at indices 0 and 4, the principal
    // point at 2 and 5.
    const double matrix[9] = {camera.fx, 0, camera.cx, 0, camera.fy, camera.cy, 0, 0, 1};
    std::copy(std::begin(matrix), std::end(matrix), c.cameraMatrix);
    // The origin of the scene's frame is the turntable's top on its axis. Being a point, it goes
    // through the full change of frame, position included.
    const simscanner::Vec3 origin = simscanner::toCameraFrame(camera, {0, 0, 0});
    c.turntableOrigin[0] = origin.x;
    c.turntableOrigin[1] = origin.y;
    c.turntableOrigin[2] = origin.z;
    const simscanner::Vec3 up{0, 0, 1};
    // The axis is a direction, so it is only turned into the camera's frame; taking the camera's
    // position into account would spoil it.
    c.turntableAxis[0] = simscanner::dot(up, camera.right);
    c.turntableAxis[1] = simscanner::dot(up, camera.down);
    c.turntableAxis[2] = simscanner::dot(up, camera.forward);
    planeInCamera(camera, simscanner::laser(scene, simscanner::kRightLaser).plane, c.rightLaser);
    planeInCamera(camera, simscanner::laser(scene, simscanner::kLeftLaser).plane, c.leftLaser);
    return c;
}

void ScannerCalibration::takeCamera(const ScannerCalibration& other) {
    width = other.width;
    height = other.height;
    std::copy(std::begin(other.cameraMatrix), std::end(other.cameraMatrix), cameraMatrix);
    std::copy(std::begin(other.distortion), std::end(other.distortion), distortion);
}

void ScannerCalibration::takeTurntable(const ScannerCalibration& other) {
    std::copy(std::begin(other.turntableOrigin), std::end(other.turntableOrigin), turntableOrigin);
    std::copy(std::begin(other.turntableAxis), std::end(other.turntableAxis), turntableAxis);
}

// lasers is a bit set: 1 replaces the right plane, 2 the left, 3 both, and 0 changes nothing.
void ScannerCalibration::takeLasers(const ScannerCalibration& other, int lasers) {
    if (lasers & simscanner::kRightLaser) {
        std::copy(std::begin(other.rightLaser), std::end(other.rightLaser), rightLaser);
    }
    if (lasers & simscanner::kLeftLaser) {
        std::copy(std::begin(other.leftLaser), std::end(other.leftLaser), leftLaser);
    }
}

std::string ScannerCalibration::toYaml(const std::string& machineName) const {
    std::string text = std::string("# ") + kFormat + "\n";
    text += std::string("format: \"") + kFormat + "\"\n";
    text += "version: " + std::to_string(kVersion) + "\n";
    // Written as a JSON text, so quotes and backslashes in the name are escaped and the reader's
    // JSON parse gives the name back.
    text += "machine_name: " + wire::compact(Json::Value(machineName)) + "\n";
    text += "image_width: " + std::to_string(width) + "\n";
    text += "image_height: " + std::to_string(height) + "\n";
    text += "camera_matrix: " + listText(cameraMatrix) + "\n";
    text += "distortion_coefficients: " + listText(distortion) + "\n";
    text += "turntable_origin: " + listText(turntableOrigin) + "\n";
    text += "turntable_axis: " + listText(turntableAxis) + "\n";
    text += "right_laser_plane: " + listText(rightLaser) + "\n";
    text += "left_laser_plane: " + listText(leftLaser) + "\n";
    return text;
}

ScannerCalibration ScannerCalibration::fromYaml(const std::string& text) {
    static const char* const kKeys[] = {"format",
                                        "version",
                                        "machine_name",
                                        "image_width",
                                        "image_height",
                                        "camera_matrix",
                                        "distortion_coefficients",
                                        "turntable_origin",
                                        "turntable_axis",
                                        "right_laser_plane",
                                        "left_laser_plane"};
    std::map<std::string, Json::Value> values;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string where = "line " + std::to_string(number);
        // A comment: from a "#" that stands at the start or after a blank,
        // outside a quoted text.
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A quote after a backslash is part of the text and does not end it, so a "#" later in
            // the same text is kept.
            if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) {
                quoted = !quoted;
            } else if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ')) {
                line.resize(i);
                break;
            }
        }
        // Also reached by lines that held only a comment, which are empty by now. The \r lets
        // blank lines with Windows line ends pass.
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        // The first colon ends the key, so the colons in machine_name: "23C1:B404:VM0001" stay in
        // the value. An indented line is refused, since nested YAML is not read.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line[0] == ' ' || line[0] == '\t') {
            notCalibration(where + " is no \"key: value\" line");
        }
        const std::string key = line.substr(0, colon);
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
            notCalibration(where + ": unknown key \"" + key + "\"");
        }
        // The values used are numbers, quoted texts and lists of numbers in
        // brackets, which read alike as YAML and as JSON.
        Json::Value value;
        if (!wire::parse(line.substr(colon + 1), value)) {
            notCalibration(where + ": the value of " + key + " cannot be read");
        }
        // emplace leaves an existing entry alone and reports false, which is how a repeated key is
        // noticed.
        if (!values.emplace(key, value).second) {
            notCalibration(where + ": " + key + " is given twice");
        }
    }
    // From here on every key is present, which the at() calls of readSize and readList and the
    // indexing below rely on.
    for (const char* key : kKeys) {
        if (values.count(key) == 0) {
            notCalibration(std::string(key) + " is missing");
        }
    }
    if (values["format"] != Json::Value(kFormat)) {
        notCalibration(std::string("the format is not \"") + kFormat + "\"");
    }
    // Comparing JSON values compares their types too, so "1" in quotes or 1.0 is not version 1.
    if (values["version"] != Json::Value(kVersion)) {
        notCalibration("version " + wire::compact(values["version"]) + " is not known");
    }
    // The machine name has to be in the file but is not carried over, so a calibration saved from
    // one scanner can be loaded into another.
    ScannerCalibration c;
    c.width = readSize(values, "image_width");
    c.height = readSize(values, "image_height");
    readList(values, "camera_matrix", c.cameraMatrix);
    readList(values, "distortion_coefficients", c.distortion);
    readList(values, "turntable_origin", c.turntableOrigin);
    readList(values, "turntable_axis", c.turntableAxis);
    readList(values, "right_laser_plane", c.rightLaser);
    readList(values, "left_laser_plane", c.leftLaser);
    return c;
}

}  // namespace standin
