#pragma once

#include <brindlex/firmware_version.h>
#include <brindlex/machine_name.h>
#include <brindlex/velmarine/ids.h>

#include <json/value.h>

#include <QMetaType>
#include <QObject>
#include <QString>

#include <set>
#include <string>

namespace brindlex {
namespace methods {
namespace qt {

using FirmwareVersionSet = std::set<FirmwareVersion>;
using NameSet = std::set<std::string>;

// The QObject halves of the method wrappers (method_wrapper.h): the signals
// of each wrapper, emitted on the connection's reader thread.

// The base of the halves whose failure signal carries nothing.
class MethodQObject : public QObject {
    Q_OBJECT
public:
    // An error reply: failed().
    void refused(const Json::Value& message);

signals:
    void failed();

protected:
    // Registers the types the signals carry across threads.
    MethodQObject();
};

// A call whose result is {"id": job id} of a job the service started.
class CreateJobQObject : public MethodQObject {
    Q_OBJECT
signals:
    void jobIdReceived(int jobId);
};

// A call that only succeeds (whatever its result) or fails.
class FinishedOrFailedQObject : public MethodQObject {
    Q_OBJECT
signals:
    void finished();
};

// A call whose result is the new mesh's id.
class MeshCreateQObject : public MethodQObject {
    Q_OBJECT
signals:
    void meshIdReceived(const brindlex::velmarine::MeshID& meshId);
};

// A call whose result is a printer object with the machine's key as "name".
class ConnectToPortQObject : public MethodQObject {
    Q_OBJECT
signals:
    void connected(brindlex::MachineName name);
};

// A call whose result is a text, the camera's device path.
class VelmarineCameraDevicePathQObject : public MethodQObject {
    Q_OBJECT
signals:
    void pathReceived(QString path);
};

// A call whose result is a version as three integers [major, minor, patch].
class GetVelmarineVersionQObject : public MethodQObject {
    Q_OBJECT
signals:
    void versionReceived(int major, int minor, int patch);
};

// A call whose result is a text, the scanner's stored name.
class VelmarineLoadNameQObject : public MethodQObject {
    Q_OBJECT
signals:
    void nameReceived(QString name);
};

// A call whose result is an array of texts; other elements are logged and
// left out.
class GetUploadableMachinesQObject : public MethodQObject {
    Q_OBJECT
signals:
    void namesReceived(brindlex::methods::qt::NameSet names);
};

// A call whose result is the new point cloud's id.
class PointCloudCreateQObject : public MethodQObject {
    Q_OBJECT
signals:
    void pointCloudIdReceived(const brindlex::velmarine::PointCloudID& pointCloudId);
};

// A call whose result is a text, the downloaded file's path.
class DownloadFirmwareQObject : public MethodQObject {
    Q_OBJECT
signals:
    void finished(QString path);
};

// A call whose result is an array of [version, description] pairs; other
// elements are logged and left out. Its failure tells whether the service
// could not reach the download site (an error mentioning "urlopen").
class GetMachineVersionsQObject : public QObject {
    Q_OBJECT
public:
    // An error reply: failed(noConnection).
    void refused(const Json::Value& message);

signals:
    void versionsReceived(brindlex::methods::qt::FirmwareVersionSet versions);
    void failed(bool noConnection);

protected:
    GetMachineVersionsQObject();
};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex

Q_DECLARE_METATYPE(brindlex::methods::qt::FirmwareVersionSet)
Q_DECLARE_METATYPE(brindlex::methods::qt::NameSet)