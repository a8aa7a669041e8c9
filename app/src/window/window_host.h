#pragma once

#include "model/scene_selection.h"

#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>

class FileLoader;
class Preferences;
class QGLWidget;
class QNetworkAccessManager;
class QObject;
class QWidget;
class SceneNode;

namespace brindlex {
class WidgetFactory;
}

namespace suite {

// What a main window needs of the program that opened it: the program's
// preferences, dialogs and shared GL context, the paste buffer that every
// window copies into and pastes from, the loader that reads the model files
// of every window in the order asked, and new windows. The printing
// program's application object is the host of its windows; tests can stand
// in for it.
class WindowHost {
public:
    virtual ~WindowHost() = default;

    virtual Preferences* preferences() const = 0;
    virtual brindlex::WidgetFactory* widgetFactory() const = 0;
    // The hidden GL widget whose context every 3D view shares.
    virtual QGLWidget* sharedGLWidget() const = 0;
    // The program's one network access manager.
    virtual QNetworkAccessManager* networkAccessManager() const = 0;

    // Copies of the last copied nodes, owned by the host.
    virtual const QList<SceneNode*>& pasteBuffer() const = 0;
    // Replaces the buffer by deep copies of the selected nodes.
    virtual void setPasteBuffer(SceneSelection selection) = 0;
    // Calls `slot` in `receiver`'s thread whenever the buffer was replaced,
    // for as long as `receiver` lives.
    virtual QMetaObject::Connection onPasteBufferChanged(QObject* receiver,
                                                         std::function<void()> slot) = 0;

    // Shared by the windows; owned by the host.
    virtual FileLoader* fileLoader() const = 0;

    // Opens a new window for `path` (empty: an untitled document).
    virtual void createEditor(QString path) = 0;
    // The number of open windows.
    virtual int windowCount() const = 0;
    // Shows the about dialog, or raises the one that is open.
    virtual void showAboutDialog(QWidget* parent) = 0;
};

}  // namespace suite
