/*
 * Takes the window's scene, or a G-code file from disk, to the make dialogs, and reports jobs that
 * failed. A scene passes a chain of checks, is turned into a thing whose construction names decide
 * the extruders, and is written to a temporary file whose path the dialog receives. A G-code file
 * skips all of that and needs only the service connection and a chosen path. Printer choice and
 * machine type are read from the editor state at each call, so nothing is remembered here between
 * commands.
 */
#include "window/make_commands.h"

#include "core/preferences.h"
#include "core/user_folders.h"
#include "model/editor_state.h"
#include "model/machine_selection.h"
#include "model/scene.h"
#include "util/shortened_text.h"
#include "view/extruder_messages.h"
#include "window/document_files.h"
#include "window/make_choices.h"
#include "window/window_host.h"

#include <brindlex-ui/core/file_chooser.h>
#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/core/messages.h>
#include <brindlex-ui/core/widget_factory.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/log.h>
#include <brindlex/printer.h>
#include <zaziv/io_error.h>
#include <zaziv/zaziv.h>

#include <QFileInfo>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>

namespace suite {

MakeCommands::MakeCommands(Scene* scene, EditorState* editorState, brindlex::BrindlexQt& service,
                           WindowHost* host, QWidget* window)
    : scene_(scene), editorState_(editorState), service_(&service), host_(host), window_(window) {}

// Each early return comes before the temporary file is written, so a refused or cancelled make
// leaves no file from this call.
void MakeCommands::showMakeDialog(bool toFile) {
    scene_->checkPartsPlacement();
    if (scene_->isEmpty()) {
        message::NothingOnPlate(window_).exec();
        return;
    }
    if (!service_->isConnected()) {
        message::BrindlexNotConnected(window_).exec();
        return;
    }
    MachineSelection* selection = editorState_->machineSelection();
    const brindlex::Printer* printer = selection->printer();
    if (!printer) {
        BRINDLEX_LOG_ERROR << "Could not connect to printer. Aborting Make command." << std::endl;
        message::BackgroundServiceUnavailable(window_).exec();
        return;
    }
    // The swap follows the null check and precedes the extruder test, so an export is measured
    // against the extruder count of the printer it is made for.
    if (toFile) printer = archetypeForExport(*service_, printer);

    std::unique_ptr<LibZaziv::Zaziv> thing(scene_->toZaziv());
    brindlex::SlicerConfiguration::Extruder extruder =
        extruderFromConstruction(thing->construction_names());
    // RIGHT fits a printer with one extruder, so only LEFT and BOTH can raise the question. For
    // example, a thing naming "plastic A" and "plastic B" gives BOTH: with one extruder the user
    // is asked, with two the make goes straight on.
    if (extruder != brindlex::SlicerConfiguration::RIGHT && printer->numberOfExtruders() < 2) {
        switch (showIncompatibleExtruderMessage(extruder, window_)) {
            case MessageIncompatibleExtruderCancel:
                BRINDLEX_LOG_INFO << "Cancelling print" << std::endl;
                return;
            // The thing and `extruder` stay as they were, so the dialog still receives LEFT or
            // BOTH.
            case MessageIncompatibleExtruderDontConvert:
                BRINDLEX_LOG_INFO << "Continuing print" << std::endl;
                break;
            case MessageIncompatibleExtruderConvert:
                BRINDLEX_LOG_INFO << "Fixing print" << std::endl;
                // This acts on the window's own scene, not on the snapshot in `thing`. The
                // snapshot and the extruder derived from it must both be taken again, or the file
                // and the dialog would still carry the earlier assignment.
                scene_->setAllToRightExtruder();
                thing.reset(scene_->toZaziv());
                extruder = extruderFromConstruction(thing->construction_names());
                break;
        }
    }

    // baseName() stops at the first dot, so "/work/gear.v2.zaziv" gives "gear".
    const QString baseName = QFileInfo(window_->windowFilePath()).baseName();
    QFileInfo file;
    try {
        file = writeZazivToTemporaryDir(thing.get(), baseName);
    } catch (const LibZaziv::IOError& e) {
        BRINDLEX_LOG_ERROR << e.formattedString() << systemErrorText(e) << std::endl;
        message::ErrorSavingModel(QString::fromStdString(e.path), e.systemError, window_).exec();
        return;
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        message::ErrorSavingModel(baseName + QStringLiteral(".zaziv"), window_).exec();
        return;
    }
    Preferences* preferences = host_->preferences();
    // For an export `printer` may be the archetype by now, while the single-extruder flag still
    // comes from the machine selection.
    host_->widgetFactory()->showMakeZazivDialog(
        file.absoluteFilePath(), extruder, preferences->settings(), printer,
        thingsDirectoryAbsolutePath(),
        selection->machineType() == brindlex::Printer::QUINTOR_SINGLE, window_);
}

void MakeCommands::showPrintFileDialog() {
    if (!service_->isConnected()) {
        brindlex::displayCriticalError(tr("Service Error"),
                                       tr("No connection to the background service."), window_);
        return;
    }
    Preferences* preferences = host_->preferences();
    const brindlex::FileFilterList filters(
        {brindlex::FileFilter(QStringLiteral("GCode"), QStringLiteral("gcode"))});
    const brindlex::FileChooserResult result = brindlex::chooseOpenPath(
        window_, tr("Make from File"), preferences->lastPrintFromFileDir(), filters);
    // Leaving here keeps the remembered folder unchanged; only a real choice updates it, so
    // "/jobs/a/part.gcode" stores "/jobs/a" for the next dialog.
    if (result.canceled || result.paths.isEmpty()) return;
    const QString path = result.paths.first();
    preferences->setLastPrintFromFileDir(QFileInfo(path).absolutePath());
    MachineSelection* selection = editorState_->machineSelection();
    host_->widgetFactory()->showMakeGCodeDialog(
        path, preferences->settings(), selection->printer(), thingsDirectoryAbsolutePath(),
        selection->machineType() == brindlex::Printer::QUINTOR_SINGLE, window_);
}

void MakeCommands::showJobError(brindlex::Job::ID jobID) {
    // Held by pointer so that the job can be built inside the try block and still be used after
    // it. A failed lookup is logged without a message to the user.
    std::unique_ptr<brindlex::Job> found;
    try {
        found = std::make_unique<brindlex::Job>(service_->jobFromID(jobID));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        return;
    }
    const brindlex::Job& job = *found;
    // Jobs that did not fail, and failed jobs of types not listed below, end silently.
    if (job.conclusion() != brindlex::FAILED) return;
    switch (job.type()) {
        case brindlex::Job::PRINT_JOB:
        case brindlex::Job::PRINT_TO_FILE_JOB:
        case brindlex::Job::SLICE_JOB:
            break;
        default:
            return;
    }
    const brindlex::Job::Progress progress = job.progress();
    const brindlex::Job::Failure failure = job.failure();
    BRINDLEX_LOG_ERROR << "Job failed: id=" << job.id() << ", progress=("
                       << loggedText(progress.name) << " " << progress.progress << "%), failure=("
                       << loggedText(failure.exception) << " " << failure.code << ")\n"
                       << failure.slicerlog << std::endl;
    // Both values go into one arg() call, which replaces the markers in a single pass, so a "%1"
    // inside a job name is not taken for a marker. The failure details go only to the log, where
    // the message sends the user.
    brindlex::displayCriticalError(
        tr("%1 of \"%2\" failed")
            .arg(QString::fromStdString(brindlex::jobTypeToHumanString(job.type())),
                 shownText(job.name())),
        tr("See Loomstead log for more information."), window_);
}

}  // namespace suite
