#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// A program started on its own, which the caller does not wait for: its
// standard streams go to the null device (nothing is ever read from it, so
// it can never block on a full pipe) and it is started detached, so it keeps
// running when this program ends. Its start is logged and reported through
// the hooks; the object deletes itself once the start has been reported.
class RunProcess : public QObject {
    Q_OBJECT
public:
    // The program is given by its absolute path; one given otherwise (a
    // bare name, say, when it was not found) fails to start.
    RunProcess(const QString& program, const QStringList& arguments);
    ~RunProcess() override;

    void start();

    const QString& program() const;

protected:
    virtual void processError(QProcess::ProcessError error) = 0;
    virtual void processStarted() = 0;
    virtual void processFinished() = 0;

protected slots:
    void slotProcessError(QProcess::ProcessError error);
    void slotProcessStarted();
    void slotProcessFinished();

private:
    class Private;
    std::unique_ptr<Private> d;
};
