#pragma once

#include <brindlex/methods/velmarine_load_name.h>

#include <QObject>
#include <QString>

namespace brindlex {
namespace methods {
namespace qt {

// The scanner's stored name: nameReceived(name) or failed().
// Signals come on the connection's reader thread; receivers on the GUI
// thread get them queued. Call the inherited invoke to send.
class VelmarineLoadName : public QObject, public methods::velmarine_load_name {
    Q_OBJECT
public:
    VelmarineLoadName();
    // Stops replies first, waiting for one being delivered on another thread.
    ~VelmarineLoadName() override;

signals:
    void nameReceived(QString name);
    void failed();

private:
    void handleResponse(const Json::Value& result) override;
    void handleErrorResponse(const Json::Value& message) override;
};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
