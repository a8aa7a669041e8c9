#pragma once

#include "model/scene_selection.h"
#include "shell/application.h"
#include "window/window_host.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class SceneNode;

// The application object of the printing program: opens the editor windows
// (LoomsteadWindow) and keeps the list of the open ones, routes the files the
// desktop asks it to open to a fitting window, supplies the about dialog and
// holds the paste buffer that every window copies into and pastes from.
class LoomsteadApplication : public Application, public suite::WindowHost {
    Q_OBJECT
public:
    // The log files are named after "Loomstead".
    LoomsteadApplication(int* argc, char** argv, const QString& serviceAddress,
                         const Vantrell::Version& version);
    ~LoomsteadApplication() override;

    bool event(QEvent* e) override;

    Preferences* preferences() const override { return Application::preferences(); }
    brindlex::WidgetFactory* widgetFactory() const override { return Application::widgetFactory(); }
    QGLWidget* sharedGLWidget() const override { return Application::sharedGLWidget(); }
    QNetworkAccessManager* networkAccessManager() const override {
        return Application::networkAccessManager();
    }
    void showAboutDialog(QWidget* parent = nullptr) override {
        Application::showAboutDialog(parent);
    }
    QMetaObject::Connection onPasteBufferChanged(QObject* receiver,
                                                 std::function<void()> slot) override;
    FileLoader* fileLoader() const override;

    // The number of open editor windows.
    int windowCount() const override;

    QDialog* createAboutDialog(QWidget* parent) override;

    // Copies of the last copied nodes, owned by the application; replaced as
    // a whole by setPasteBuffer.
    const QList<SceneNode*>& pasteBuffer() const override;

signals:
    void pasteBufferChanged();

public slots:
    // Opens a new 1024 × 768 editor window for the path (empty: an untitled
    // document), shown at once; the file is read in the background. While
    // the service is not connected, each new window is followed by the
    // modal "Background Service Unavailable" message.
    void createEditor(QString path = QString()) override;
    // Opens the file in the first window that is still untouched and loads
    // no file, else in a new window; the file is read in the background.
    void openFile(QString path);
    // Deletes the earlier copies and keeps a deep copy of every selected
    // node; emits pasteBufferChanged, also for an empty selection.
    void setPasteBuffer(SceneSelection selection) override;

protected slots:
    void newWindow() override;

private slots:
    void editorWindowClosed(QObject* o);

private:
    class Private;
    std::unique_ptr<Private> d;
};
