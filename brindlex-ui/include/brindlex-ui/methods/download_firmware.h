#pragma once

#include <brindlex/methods/downloadfirmware.h>

#include <QObject>
#include <QString>

namespace brindlex {
namespace methods {
namespace qt {

// Downloads a firmware file: finished(path) with the downloaded file's path, or failed().
// Signals come on the connection's reader thread; receivers on the GUI
// thread get them queued. Call the inherited invoke to send.
class DownloadFirmware : public QObject, public methods::downloadfirmware {
    Q_OBJECT
public:
    DownloadFirmware();
    // Stops replies first, waiting for one being delivered on another thread.
    ~DownloadFirmware() override;

signals:
    void finished(QString path);
    void failed();

private:
    void handleResponse(const Json::Value& result) override;
    void handleErrorResponse(const Json::Value& message) override;
};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
