#pragma once

#include "util/run_process.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace Scan {

// The printing program opening one file, started on its own. When it cannot
// be started (not found, not executable) the user is told so, in a message
// whose parent is the widget that asked, while that widget still exists.
class RunLoomstead : public RunProcess {
    Q_OBJECT
public:
    // The printing program as loomsteadPath finds it; its bare name, which
    // fails to start, when it is not found.
    RunLoomstead(const QString& path, QPointer<QWidget> parent);
    ~RunLoomstead() override;

    // Starts the printing program on the file; the object looks after
    // itself.
    static void launch(const QString& path, QPointer<QWidget> parent);

protected:
    void processError(QProcess::ProcessError error) override;
    void processStarted() override;
    void processFinished() override;

private:
    QPointer<QWidget> parent_;
};

// The printing program's name, "loomstead".
QString loomsteadProgram();

// Where the printing program is: beside this program, else in the folder
// programs are installed in, else on the search path (only its absolute
// folders); never in the working folder. Empty when it is in none of them.
QString loomsteadPath();

}  // namespace Scan
