/*
 * Moves documents between files and the scene of one window, and keeps the editor state in step.
 * Opening and adding each come in two forms, one that reads the file at once and one that goes
 * through the host's file loader with a callback; both forms meet in openLoadedFile or
 * addLoadedFile. Opening is for an untouched window and otherwise creates another editor, while
 * adding keeps what the scene holds. save and saveAs both end in saveScene, and dropped files take
 * the same path as files from the add dialog.
 */
#include "window/document_commands.h"

#include "core/preferences.h"
#include "model/editor_state.h"
#include "model/file_loader.h"
#include "model/scene.h"
#include "util/save_file_filters.h"
#include "window/document_files.h"
#include "window/window_host.h"

#include <brindlex-ui/core/file_chooser.h>
#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/core/messages.h>
#include <brindlex/log.h>
#include <zaziv/file_format.h>
#include <zaziv/io_error.h>
#include <zaziv/version_error.h>
#include <zaziv/zaziv.h>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <string>

namespace suite {

namespace {

// The lower-cased suffix of a dragged or dropped entry, as the thing library
// compares extensions.
std::string droppedSuffix(const QUrl& url) {
    // Only the part after the last dot counts: "part.v2.STL" gives "stl". An address that is not a
    // local file gives an empty path and so an empty suffix.
    return QFileInfo(url.toLocalFile()).suffix().toLower().toStdString();
}

}  // namespace

DocumentCommands::DocumentCommands(Scene* scene, EditorState* editorState, WindowHost* host,
                                   QWidget* window)
    : scene_(scene), editorState_(editorState), host_(host), window_(window) {}

bool DocumentCommands::isUntouched() const {
    // A file still being loaded for this window counts as well, so a second open before the first
    // has arrived goes to another editor instead of replacing it.
    return editorState_->isUntouched() && host_->fileLoader()->pendingPaths(window_).isEmpty();
}

void DocumentCommands::openFile(const QString& path) {
    // A window that holds a document is never replaced.
    if (!isUntouched()) {
        host_->createEditor(path);
        return;
    }
    openLoadedFile(Scene::readFile(path));
}

void DocumentCommands::startOpeningFile(const QString& path) {
    if (!isUntouched()) {
        host_->createEditor(path);
        return;
    }
    // The load is registered under window_, the same key by which isUntouched looks up pending
    // paths. The callback uses this object, so it must still exist when the file arrives.
    host_->fileLoader()->load(path, window_,
                              [this](const LoadedFile& file) { openLoadedFile(file); });
}

void DocumentCommands::openLoadedFile(const LoadedFile& file) {
    const QString& path = file.path;
    try {
        // The order matters: the old contents are deleted first and the history cleared after
        // that, so the deletion cannot be undone in the new document. If adding the file then
        // throws, the scene is left empty.
        scene_->selectAll();
        scene_->deleteSelection();
        scene_->clearActionHistory();
        const LibZaziv::FileFormat* format = scene_->addLoadedFile(file);
        // An invalid format leaves the editor state as it was, so the path does not become the
        // window's document.
        if (format != LibZaziv::kFileFormatInvalid) editorState_->recordOpenedFile(path, format);
    } catch (const LibZaziv::VersionError& e) {
        // Handlers are tried in order, so the version error stands before the general one to get
        // its own message.
        BRINDLEX_LOG_SPAM << e.what() << std::endl;
        message::ZazivFileVersionError(window_).exec();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << "Opening file Exception : " << e.what() << std::endl;
        brindlex::displayCriticalError(tr("Error opening file"), tr("Couldn't open %1").arg(path),
                                       window_);
    }
}

void DocumentCommands::addFile(const QString& path) { addLoadedFile(Scene::readFile(path)); }

void DocumentCommands::startAddingFile(const QString& path) {
    host_->fileLoader()->load(path, window_,
                              [this](const LoadedFile& file) { addLoadedFile(file); });
}

void DocumentCommands::addLoadedFile(const LoadedFile& file) {
    const QString& path = file.path;
    try {
        // Unlike opening, nothing is deleted and the history stays; the file is recorded as added,
        // not as the opened document.
        const LibZaziv::FileFormat* format = scene_->addLoadedFile(file);
        if (format != LibZaziv::kFileFormatInvalid) editorState_->recordAddedFile(path, format);
    } catch (const LibZaziv::VersionError& e) {
        BRINDLEX_LOG_SPAM << e.what() << std::endl;
        message::ZazivFileVersionError(window_).exec();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        brindlex::displayCriticalError(tr("Error adding file"), tr("Couldn't open %1").arg(path),
                                       window_);
    }
}

void DocumentCommands::showAddDialog() {
    Preferences* preferences = host_->preferences();
    const brindlex::FileChooserResult result = brindlex::chooseOpenPaths(
        window_, tr("Select objects"), preferences->lastOpenDir(), openFileFilterList());
    if (result.canceled) return;
    // Each file gets its own load and its own callback, so one that fails does not stop the
    // others. The directory of the last path is the one that remains stored.
    for (const QString& path : result.paths) {
        startAddingFile(path);
        preferences->setLastOpenDir(QFileInfo(path).absolutePath());
    }
}

void DocumentCommands::showOpenDialog() {
    Preferences* preferences = host_->preferences();
    const brindlex::FileChooserResult result = brindlex::chooseOpenPath(
        window_, tr("Select object"), preferences->lastOpenDir(), openFileFilterList());
    if (result.canceled || result.paths.isEmpty()) return;
    const QString path = result.paths.first();
    startOpeningFile(path);
    // The directory is remembered as soon as the load has been started, whether or not the file
    // can be read later.
    preferences->setLastOpenDir(QFileInfo(path).absolutePath());
}

bool DocumentCommands::save() {
    // A known location is written again in its known format without asking; otherwise the user
    // chooses both in saveAs.
    if (editorState_->hasSaveLocation())
        return saveScene(editorState_->documentLocation(), editorState_->documentFormat());
    return saveAs();
}

bool DocumentCommands::saveAs() {
    Preferences* preferences = host_->preferences();
    // baseName stops at the first dot, so a window showing "part.v2.stl" proposes "part" in the
    // last save directory, without an extension.
    const QString proposal =
        QDir(preferences->lastSaveDir()).filePath(QFileInfo(window_->windowFilePath()).baseName());
    const brindlex::FileChooserResult result =
        brindlex::chooseSavePath(window_, tr("Save"), proposal, saveFileFilterList(), nullptr);
    if (result.canceled || result.paths.isEmpty()) return false;
    const QString path = result.paths.first();
    BRINDLEX_LOG_INFO << "save file: " << path.toStdString() << std::endl;
    BRINDLEX_LOG_INFO << "with extension: " << result.filter.dialogFilter.toStdString()
                      << std::endl;
    // The format follows the filter chosen in the dialog, not the suffix of the path. The
    // directory is remembered even when the save fails.
    const bool saved = saveScene(path, fileFormatFromName(result.filter));
    preferences->setLastSaveDir(QFileInfo(path).absolutePath());
    return saved;
}

bool DocumentCommands::saveScene(const QString& filePath, const LibZaziv::FileFormat* format) {
    try {
        // The pointer owns the converted scene and frees it also when writing throws. Conversion
        // stands inside the try, so a runtime error from it is reported like a failed write.
        std::unique_ptr<LibZaziv::Zaziv> thing(scene_->toZaziv());
        writeZaziv(thing.get(), filePath, format);
    } catch (const LibZaziv::IOError& e) {
        BRINDLEX_LOG_ERROR << e.formattedString() << systemErrorText(e) << std::endl;
        message::ErrorSavingModel(filePath, e.systemError, window_).exec();
        return false;
    } catch (const std::runtime_error& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        message::ErrorSavingModel(filePath, window_).exec();
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the recorded location and the
    // modified state alone. CloseQuestions relies on the result to keep the window open when
    // nothing was saved.
    editorState_->recordSave(filePath, format);
    return true;
}

void DocumentCommands::acceptReadableDrag(QDragEnterEvent* e) {
    // One readable entry is enough to accept the whole drag; the unreadable ones are sorted out at
    // the drop. With none, the event is left as it came.
    for (const QUrl& url : e->mimeData()->urls()) {
        if (LibZaziv::isExtensionReadable(droppedSuffix(url))) {
            e->acceptProposedAction();
            return;
        }
    }
}

void DocumentCommands::addDroppedFiles(QDropEvent* e) {
    for (const QUrl& url : e->mimeData()->urls()) {
        // Tested again for each entry, since a mixed drag is accepted as a whole: of three files
        // with one unreadable, two loads are started.
        if (!LibZaziv::isExtensionReadable(droppedSuffix(url))) continue;
        e->acceptProposedAction();
        startAddingFile(url.toLocalFile());
    }
}

}  // namespace suite
