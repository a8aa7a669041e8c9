#pragma once

#include <QObject>

namespace brindlex {
namespace methods {
namespace qt {
namespace internal {

// The signals of a service call whose result names a job the service started.
class CreateJobQObject : public QObject {
    Q_OBJECT
public:
    CreateJobQObject();

signals:
    void jobIdReceived(int jobId);
    void failed();
};

// The signals of a service call that only succeeds or fails.
class FinishedOrFailedQObject : public QObject {
    Q_OBJECT
public:
    FinishedOrFailedQObject();

signals:
    void finished();
    void failed();
};

}  // namespace internal
}  // namespace qt
}  // namespace methods
}  // namespace brindlex
