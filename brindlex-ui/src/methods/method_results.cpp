// How each method wrapper reads the result of a success reply.

#include "brindlex-ui/methods/connect_to_port.h"
#include "brindlex-ui/methods/download_firmware.h"
#include "brindlex-ui/methods/get_machine_versions.h"
#include "brindlex-ui/methods/get_uploadable_machines.h"
#include "brindlex-ui/methods/get_velmarine_version.h"
#include "brindlex-ui/methods/mesh_create.h"
#include "brindlex-ui/methods/point_cloud_create.h"
#include "brindlex-ui/methods/velmarine_camera_device_path.h"
#include "brindlex-ui/methods/velmarine_load_name.h"

#include <brindlex/json_extract.h>
#include <brindlex/log.h>

namespace brindlex {
namespace methods {
namespace qt {

namespace {

// Callers use out only after a true return, so a rejected value never reaches a signal.
bool readInteger(const Json::Value& value, int& out) {
    return readInt(value, out, IntegerForm::IntegerOnly);
}

void logInvalid(const char* text, const Json::Value& value) {
    BRINDLEX_LOG_ERROR << text << styledText(value) << std::endl;
}

// A result of the wrong form fails like an error reply, after a line in the log.
template <typename Q>
void reject(Q& half, const char* text, const Json::Value& result) {
    // Log first, then refuse: refused passes on no text of its own, so the log is where the
    // offending value can be seen.
    logInvalid(text, result);
    half.refused(result);
}

}  // namespace

void deliverJobId(CreateJobQObject& half, const Json::Value& result) {
    const Json::Value* id = findMember(result, "id");
    int jobId = 0;
    // A missing "id" and one that is not an integer are treated alike. The null test has to
    // precede the dereference.
    if (id == nullptr || !readInteger(*id, jobId)) return reject(half, "Missing job ID: ", result);
    emit half.jobIdReceived(jobId);
}

// The reply's content is ignored, since arriving here already means success.
void deliverFinished(FinishedOrFailedQObject& half, const Json::Value&) { emit half.finished(); }

void deliverPath(VelmarineCameraDevicePathQObject& half, const Json::Value& result) {
    // Returning the void call to reject ends the function, so a reply leads to either the failure
    // signal or the result signal, not both.
    if (!result.isString()) return reject(half, "Velmarine camera path not a string: ", result);
    emit half.pathReceived(QString::fromStdString(result.asString()));
}

void deliverMeshId(MeshCreateQObject& half, const Json::Value& result) {
    int id = 0;
    // The ID is the bare result here, not a member of an object as with the job ID.
    if (!readInteger(result, id)) return reject(half, "Invalid mesh ID: ", result);
    emit half.meshIdReceived(velmarine::MeshID(id));
}

void deliverMachineName(ConnectToPortQObject& half, const Json::Value& result) {
    const Json::Value* name = findMember(result, "name");
    // An object such as {"name": 5} is rejected just like one without the member, since no
    // conversion to text is attempted.
    if (name == nullptr || !name->isString()) {
        return reject(half, "Missing machine name: ", result);
    }
    emit half.connected(MachineName(name->asString()));
}

void deliverLoadedName(VelmarineLoadNameQObject& half, const Json::Value& result) {
    if (!result.isString()) return reject(half, "Velmarine name not a string: ", result);
    emit half.nameReceived(QString::fromStdString(result.asString()));
}

void deliverVersion(GetVelmarineVersionQObject& half, const Json::Value& result) {
    int version[3] = {0, 0, 0};
    // The size test guards the indexing, and evaluation stops at the first element that is not an
    // integer. For [4, "x", 6] version[0] may already be set, but the array is emitted only when
    // all three reads succeed.
    const bool valid = result.isArray() && result.size() == 3 &&
                       readInteger(result[0], version[0]) && readInteger(result[1], version[1]) &&
                       readInteger(result[2], version[2]);
    if (!valid) return reject(half, "Invalid version format: ", result);
    emit half.versionReceived(version[0], version[1], version[2]);
}

void deliverPointCloudId(PointCloudCreateQObject& half, const Json::Value& result) {
    int id = 0;
    // As with mesh IDs, the whole result must be one integer; it is wrapped in its own ID type
    // before it is emitted.
    if (!readInteger(result, id)) return reject(half, "Invalid point cloud ID: ", result);
    emit half.pointCloudIdReceived(velmarine::PointCloudID(id));
}

void deliverDownloadPath(DownloadFirmwareQObject& half, const Json::Value& result) {
    // Only the type is checked, so an empty string is still delivered as a finished download.
    if (!result.isString()) return reject(half, "Download path not a string: ", result);
    emit half.finished(QString::fromStdString(result.asString()));
}

void deliverMachineNames(GetUploadableMachinesQObject& half, const Json::Value& result) {
    // Only a wrong outer form rejects the reply; from here on the function always ends in
    // namesReceived.
    if (!result.isArray()) return reject(half, "Response not an array: ", result);
    NameSet names;
    for (const Json::Value& element : result) {
        if (element.isString()) {
            names.insert(element.asString());
        } else {
            // This logs without calling reject, which would emit failed ahead of the namesReceived
            // below. The reply ["a", 7, "b"] therefore yields the names a and b plus one log line.
            logInvalid("Expected string, got: ", element);
        }
    }
    emit half.namesReceived(names);
}

void deliverVersions(GetMachineVersionsQObject& half, const Json::Value& result) {
    // For this half, reject leads to a failed signal that carries the "urlopen" flag, computed
    // from the malformed result itself.
    if (!result.isArray()) return reject(half, "Invalid version format\n", result);
    FirmwareVersionSet versions;
    for (const Json::Value& e : result) {
        // isArray comes before the size and index tests because elements can be of any JSON type,
        // and indexing a string or number is an error in JsonCpp.
        if (e.isArray() && e.size() == 2 && e[0].isString() && e[1].isString()) {
            versions.insert(FirmwareVersion(e[0].asString(), e[1].asString()));
        } else {
            logInvalid("Invalid version format\n", e);
        }
    }
    // Sent once after the loop, with an empty set if the array was empty or held no valid pair.
    emit half.versionsReceived(versions);
}

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
