/*
 * Keeps the open editor windows and the paste buffer, and decides which window gets a file. New
 * windows, whether from the menu, the command line or the desktop, come from createEditor(), which
 * lists them; the destroyed signal takes them off the list again. openFile() searches that list
 * before it falls back to a new window. Copied nodes are cloned into the buffer, so they outlive
 * the window they came from.
 */
#include "shell/loomstead_application.h"

#include "model/editor_state.h"
#include "model/file_loader.h"
#include "model/scene_node.h"
#include "view/about_dialog.h"
#include "window/loomstead_window.h"

#include <brindlex-ui/core/messages.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/log.h>

#include <QFileOpenEvent>
#include <QPixmap>
#include <QUrl>

class LoomsteadApplication::Private {
public:
    ~Private() { qDeleteAll(pasteBuffer); }

    // Owned copies.
    QList<SceneNode*> pasteBuffer;
    // In creation order; not owned: a window leaves the list when destroyed.
    QList<QObject*> editors;
    FileLoader fileLoader;
};

// The base class has its own Private and finishes its whole constructor, connection attempt
// included, before this d exists. Nothing called from there may rely on the members here.
LoomsteadApplication::LoomsteadApplication(int* argc, char** argv, const QString& serviceAddress,
                                           const Vantrell::Version& version)
    : Application(argc, argv, QStringLiteral("Loomstead"), serviceAddress, version),
      d(std::make_unique<Private>()) {}

// Defined here because the unique_ptr needs the complete Private class to delete it.
LoomsteadApplication::~LoomsteadApplication() = default;

void LoomsteadApplication::createEditor(QString path) {
    LoomsteadWindow* window = new LoomsteadWindow(brindlexQt(), this, path, nullptr);
    BRINDLEX_LOG_INFO << "LoomsteadWindow created" << std::endl;
    d->editors.append(window);
    // When destroyed is emitted, the LoomsteadWindow part is already gone and only the QObject is
    // left. The list therefore holds QObject pointers, and editorWindowClosed() compares addresses
    // without using the window.
    connect(window, &QObject::destroyed, this, &LoomsteadApplication::editorWindowClosed);
    window->resize(1024, 768);
    window->show();
    if (!brindlexQt().isConnected()) {
        message::BackgroundServiceUnavailable(window).exec();
    }
}

void LoomsteadApplication::newWindow() { createEditor(QString()); }

void LoomsteadApplication::openFile(QString path) {
    for (QObject* editor : d->editors) {
        LoomsteadWindow* window = qobject_cast<LoomsteadWindow*>(editor);
        if (!window) {
            BRINDLEX_LOG_ERROR << "Non-LoomsteadWindow-QObject in the LoomsteadWindow List"
                               << std::endl;
            continue;
        }
        // A window that is loading may still look untouched. Without the second test, two files
        // opened in quick succession could go to the same window.
        if (window->editorState()->isUntouched() && !window->isLoadingFiles()) {
            window->startOpeningFile(path);
            return;
        }
    }
    createEditor(path);
}

bool LoomsteadApplication::event(QEvent* e) {
    if (e->type() != QEvent::FileOpen) return Application::event(e);
    BRINDLEX_LOG_INFO << "Recieved a FileOpenEvent from the OS" << std::endl;
    QFileOpenEvent* open = static_cast<QFileOpenEvent*>(e);
    // The URL comes first, and the file name is used only when there is no URL. A URL that isn't a
    // local file is logged and opens nothing.
    if (!open->url().isEmpty()) {
        BRINDLEX_LOG_INFO << "open url: " << open->url().toString().toStdString() << std::endl;
        if (open->url().isLocalFile()) openFile(open->url().path());
    } else if (!open->file().isEmpty()) {
        BRINDLEX_LOG_INFO << "open file: " << open->file().toStdString() << std::endl;
        openFile(open->file());
    }
    return false;
}

const QList<SceneNode*>& LoomsteadApplication::pasteBuffer() const { return d->pasteBuffer; }

QMetaObject::Connection LoomsteadApplication::onPasteBufferChanged(QObject* receiver,
                                                                  std::function<void()> slot) {
    // The receiver is the connection's context object, so the slot is no longer called once the
    // receiver has been destroyed.
    return connect(this, &LoomsteadApplication::pasteBufferChanged, receiver, std::move(slot));
}

void LoomsteadApplication::setPasteBuffer(SceneSelection selection) {
    // The old copies are deleted before the new ones are made. The selection must therefore not
    // contain nodes from pasteBuffer(), and node pointers taken from the buffer earlier are
    // invalid afterwards.
    qDeleteAll(d->pasteBuffer);
    d->pasteBuffer.clear();
    for (SceneNode* node : selection.nodes()) d->pasteBuffer.append(node->cloneTree());
    emit pasteBufferChanged();
}

FileLoader* LoomsteadApplication::fileLoader() const { return &d->fileLoader; }

int LoomsteadApplication::windowCount() const { return d->editors.size(); }

QDialog* LoomsteadApplication::createAboutDialog(QWidget* parent) {
    return new AboutDialog(
        QPixmap(QStringLiteral(":/app_icons/hicolor/128x128/apps/loomstead.png")), version(),
        parent);
}

void LoomsteadApplication::editorWindowClosed(QObject* o) {
    BRINDLEX_LOG_INFO << "LoomsteadWindow close detected by AppModel" << std::endl;
    d->editors.removeOne(o);
}
