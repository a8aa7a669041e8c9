#pragma once

#include <brindlex/job.h>

#include <QCoreApplication>

class EditorState;
class QWidget;
class Scene;

namespace brindlex {
class BrindlexQt;
}

namespace suite {

class WindowHost;

// The make commands of one editor window (Make It, Export..., Make from
// File...) and its report of failed jobs. They work on the window's scene,
// its editor state (the machine selection) and the service connection, and
// reach the program only through the host (preferences, the make dialogs of
// the widget factory). Every question, message and dialog has `window` as
// parent, and the window's file path (QWidget::windowFilePath) names the
// thing handed to the make dialog. The texts keep the window's translation
// context.
class MakeCommands {
    Q_DECLARE_TR_FUNCTIONS(LoomsteadWindow)

public:
    // None is owned; all must outlive the commands.
    MakeCommands(Scene* scene, EditorState* editorState, brindlex::BrindlexQt& service,
                 WindowHost* host, QWidget* window);

    // Checks the plate, the service and the printer, settles the extruders
    // and runs the make dialog (for an export of the printer's model when
    // `toFile`) on a temporary copy of the scene; returns when the dialog
    // has closed.
    void showMakeDialog(bool toFile);
    // Runs the make dialog on a G-code file the user chooses.
    void showPrintFileDialog();
    // Reports the job when it is a failed print, export or slice.
    void showJobError(brindlex::Job::ID jobID);

private:
    Scene* scene_;
    EditorState* editorState_;
    brindlex::BrindlexQt* service_;
    WindowHost* host_;
    QWidget* window_;
};

}  // namespace suite
