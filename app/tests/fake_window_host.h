#pragma once

#include "model/file_loader.h"
#include "window/window_host.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace brindlex {
class BrindlexQt;
}

namespace commandtest {

// The program as the commands of one editor window see it, without the
// application object: the test's preferences, a widget factory of its own on
// the test's connection, a paste buffer of its own, and a record of what the
// commands asked of it (new windows, about dialogs). No shared GL widget:
// the commands draw nothing.
class FakeWindowHost : public QObject, public suite::WindowHost {
    Q_OBJECT
public:
    FakeWindowHost(Preferences* preferences, brindlex::BrindlexQt& connection);
    ~FakeWindowHost() override;

    Preferences* preferences() const override { return preferences_; }
    brindlex::WidgetFactory* widgetFactory() const override { return factory_.get(); }
    QGLWidget* sharedGLWidget() const override { return nullptr; }
    QNetworkAccessManager* networkAccessManager() const override { return &network_; }

    const QList<SceneNode*>& pasteBuffer() const override { return pasteBuffer_; }
    // As the application does: deep copies of the selected nodes, then
    // pasteBufferChanged, also for an empty selection.
    void setPasteBuffer(SceneSelection selection) override;
    QMetaObject::Connection onPasteBufferChanged(QObject* receiver,
                                                 std::function<void()> slot) override;

    // Its own loader, reading with Scene::readFile unless the test sets
    // another read step.
    FileLoader* fileLoader() const override { return loader_.get(); }

    // Records the path; opens nothing.
    void createEditor(QString path) override { openedEditors << path; }
    int windowCount() const override { return windows; }
    void showAboutDialog(QWidget*) override { ++aboutDialogs; }

    // The paths of the windows the commands asked for, in order.
    QStringList openedEditors;
    // What windowCount answers.
    int windows = 1;
    int aboutDialogs = 0;

signals:
    void pasteBufferChanged();

private:
    Preferences* preferences_;
    std::unique_ptr<brindlex::WidgetFactory> factory_;
    QList<SceneNode*> pasteBuffer_;
    std::unique_ptr<FileLoader> loader_;
    mutable QNetworkAccessManager network_;
};

}  // namespace commandtest
