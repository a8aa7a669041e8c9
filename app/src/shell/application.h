#pragma once

#include <zaziv/version.h>

#include <json/value.h>

#include <QApplication>
#include <QGLFormat>
#include <QNetworkReply>
#include <QString>

#include <memory>

class QDialog;
class QGLWidget;
class QNetworkAccessManager;
class QWidget;
class Preferences;

namespace brindlex {
class BrindlexQt;
class WidgetFactory;
}  // namespace brindlex

// The application object of the graphical programs. Its constructor builds,
// in this order, the preferences, an application menu bar, the network access
// manager, the service connection, the dialog factory and one hidden OpenGL
// widget whose context every 3D view shares; then it prepares the user's
// folders and the log file, connects to the service (a failure leaves the
// program running unconnected) and checks for updates. No exception leaves
// an event handler: notify() logs it and the program runs on. On destruction
// the managed temporary folders are removed first.
class Application : public QApplication {
    Q_OBJECT
public:
    // `argc` and `argv` are handed to Qt as they are. `logName` names the log
    // files; `serviceAddress` is the service's address text.
    Application(int* argc, char** argv, const QString& logName, const QString& serviceAddress,
                const Vantrell::Version& version);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

    const Vantrell::Version& version() const;
    Preferences* preferences() const;
    brindlex::BrindlexQt& brindlexQt() const;
    brindlex::WidgetFactory* widgetFactory() const;
    QGLWidget* sharedGLWidget() const;
    QNetworkAccessManager* networkAccessManager() const;

    // When the user's things folder could not be made, tells the user so in
    // a box, with where this run's log is kept instead (standard error has
    // said so when the log was opened); nothing otherwise. The start-up
    // calls it once, after the application object is made.
    void reportUnavailableThingsDirectory() const;

    // Asks the update host for its manifest and offers the newest release
    // when it is newer than the running program. The host is the setting
    // "updateHost" (a host name, optionally with ":" and a port), else the
    // maker's site; the manifest is only ever fetched over HTTPS.
    void checkForUpdates();

    // Builds the program's about dialog (not shown).
    virtual QDialog* createAboutDialog(QWidget* parent) = 0;

public slots:
    // Shows the about dialog, or raises the one that is open.
    void showAboutDialog(QWidget* parent = nullptr);

protected slots:
    // Opens a new top-level window of the program.
    virtual void newWindow() = 0;

private slots:
    void clearAboutDialog();
    void logUpdatesError(QNetworkReply::NetworkError code);
    void logUpdatesParseError();
    void parseUpdatesResponse(const Json::Value& data);
    // Once connected, a lost connection is tried again until the service
    // answers.
    void reconnectToService();

private:
    void createMenuBar();

    class Private;
    std::unique_ptr<Private> d;
};

// Whether a release of the update manifest says it is not for this platform.
bool updateEntryExcludesPlatform(const Json::Value& entry);

// The format of the shared OpenGL context: Qt's defaults with an alpha
// channel, a stencil buffer, multisampling and a swap interval of 1.
QGLFormat defaultGLFormat();
