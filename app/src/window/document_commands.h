#pragma once

#include <QCoreApplication>
#include <QString>

class EditorState;
struct LoadedFile;
class QDragEnterEvent;
class QDropEvent;
class QWidget;
class Scene;

namespace LibZaziv {
struct FileFormat;
}

namespace suite {

class WindowHost;

// The document commands of one editor window (File menu, Add and Save
// buttons, drops, the Recent and Examples menus): open a document, add model
// files to the scene, save in place or under a new name. They work on the
// window's scene and editor state and reach the program only through the
// host (preferences, new windows). Every question and message has `window`
// as parent, and the window's file path (QWidget::windowFilePath) names the
// document that Save As proposes. The texts keep the window's translation
// context.
class DocumentCommands {
    Q_DECLARE_TR_FUNCTIONS(LoomsteadWindow)

public:
    // None is owned; all must outlive the commands.
    DocumentCommands(Scene* scene, EditorState* editorState, WindowHost* host, QWidget* window);

    // Opens the file as the document while the window is untouched
    // (the scene is emptied first); otherwise the host opens it in a new
    // window. Failures are shown, the document state stays.
    void openFile(const QString& path);
    // Adds the file's objects to the scene.
    void addFile(const QString& path);
    // The same, with the file read on a worker by the host's file loader:
    // the scene gets what was read later, on this thread, in the order the
    // files were asked for; the window has its load pending until then.
    void startOpeningFile(const QString& path);
    void startAddingFile(const QString& path);
    // The editor state is untouched and no file is loading for the window.
    bool isUntouched() const;
    // The add dialog (several files) and the open dialog (one file); both
    // start in and remember the last open folder. They load in the
    // background.
    void showAddDialog();
    void showOpenDialog();

    // With their outcome: true when the scene was written.
    // Saves in place when the document has a save location, else as save().
    bool save();
    // Asks for a path and format (Save As) and writes the scene there.
    bool saveAs();
    // Writes the scene; on success the file becomes the document.
    bool saveScene(const QString& filePath, const LibZaziv::FileFormat* format);

    // Drag and drop: a drag is accepted when one of its files is readable;
    // a drop adds each readable file (never opens a document), in the
    // background.
    void acceptReadableDrag(QDragEnterEvent* e);
    void addDroppedFiles(QDropEvent* e);

private:
    // openFile and addFile once the file was read.
    void openLoadedFile(const LoadedFile& file);
    void addLoadedFile(const LoadedFile& file);

    Scene* scene_;
    EditorState* editorState_;
    WindowHost* host_;
    QWidget* window_;
};

}  // namespace suite
