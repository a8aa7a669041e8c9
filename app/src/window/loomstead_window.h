#pragma once

#include "view/close_handler.h"
#include "model/scene_selection.h"

#include <brindlex/job.h>

#include <QDir>
#include <QMainWindow>
#include <QString>

#include <memory>

class EditorEventHandler;
class EditorState;
class PopoutGroup;
class QHBoxLayout;
class QMenu;
class Scene;

namespace brindlex {
class BrindlexQt;
class Printer;
}  // namespace brindlex

namespace LibZaziv {
struct FileFormat;
}

namespace suite {
class WindowHost;
}  // namespace suite

// The printing program's main window: one document, its scene in the editor
// with the menus, buttons and panels around it. It assembles the actions,
// menus and layout; the actions themselves are command objects on the
// window's parts (DocumentCommands: open, add, save, drop; ClipboardCommands:
// cut, copy, paste, duplicate through the application's paste buffer;
// MakeCommands: make, export, make from a file and failed jobs;
// CloseQuestions: behind the close tests), to which its slots delegate.
// Closing it deletes it, and with it the scene and the document state.
class LoomsteadWindow : public QMainWindow {
    Q_OBJECT
public:
    // Starts opening `path` in the background unless it is empty (an
    // untitled "Untitled.zaziv"); the window can be shown at once.
    LoomsteadWindow(brindlex::BrindlexQt& connection, suite::WindowHost* application,
                    const QString& path, QWidget* parent = nullptr);
    ~LoomsteadWindow() override;

    // Never null; owned by the window.
    EditorState* editorState() const;
    Scene* scene() const;
    EditorEventHandler* eventHandler() const;
    // Files asked for this window are still being read.
    bool isLoadingFiles() const;

    // The close tests: unsaved changes first, unfinished exports second.
    class SceneCloseTest : public CloseHandler::Test {
    public:
        explicit SceneCloseTest(LoomsteadWindow* window) : window(window) {}
        bool allowClose(QWidget* const parent) override;

    private:
        LoomsteadWindow* window;
    };
    class JobCloseTest : public CloseHandler::Test {
    public:
        explicit JobCloseTest(LoomsteadWindow* window) : window(window) {}
        bool allowClose(QWidget* const parent) override;

    private:
        LoomsteadWindow* window;
    };

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

signals:
    void objectsCopied(SceneSelection selection);
    // The load of `path` (startOpeningFile, startAddingFile, the dialogs,
    // drops and menus) is over: what it brought is in the scene, or its
    // failure was shown.
    void fileLoaded(QString path);

public slots:
    void showAddDialog();
    void showOpenDialog();
    // Opens the file as this window's document while the window is untouched
    // and its scene empty; otherwise in a new window. Reads the file before
    // it returns.
    void openFile(QString path);
    void addFile(QString path);
    // The same with the file read in the background, the window answering
    // and showing the load meanwhile; fileLoaded(path) follows.
    void startOpeningFile(QString path);
    void startAddingFile(QString path);
    void showSaveDialog();
    void saveScene(QString filePath, const LibZaziv::FileFormat* format);
    // Checks the plate, the service and the printer, settles the extruders
    // and runs the make dialog on a temporary copy of the scene; returns when
    // the dialog has closed.
    void showMakeDialog(bool toFile);
    void showMakeDialog();
    void showExportDialog();
    void showPrintFileDialog();
    void cutSelection();
    void copySelection();
    void pasteSelection();
    void duplicateSelection();
    void setWindowDocument(QString text);
    void setWindowDocumentModified(bool modified);
    void setWindowDocumentModified();
    void resetPasteOffset();
    void printerSelected(brindlex::Printer* printer);
    void updateRecentFilesMenu();
    void displayTextFile(QString path);
    void displaySceneHierarchy();
    void displayFontTest();
    // Save in place when the document has a save location, else Save As.
    void saveInternal();
    void showOnlineHelp();
    void showSettingsDialog();
    void showAboutDialog();
    void showGallerionAPIWidget();
    void showJobError(brindlex::Job::ID jobID);
    void toggleDualExtrusionUI(bool visible);
    void sceneBecameDualExtrusion();

private slots:
    void updateProjectionMode();
    // Closes every editor window, asking each one's close tests, and ends the
    // program when all have closed.
    void quitProgram();

private:
    void setupLayout();
    void createModeActions();
    void createActions();
    void createPrinterWidgets();
    QHBoxLayout* createFileButtons();
    PopoutGroup* createTransformButtons();
    void createMenus();
    QMenu* createExamplesMenu(QDir folder);
    void connectDocumentSignals();
    void setupWindowIcon();

    class Private;
    std::unique_ptr<Private> d;
};
