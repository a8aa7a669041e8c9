/*
 * Sets up what a graphical program shares between its windows and keeps it in one Private object.
 * The constructor fills that object, opens the log, makes the first connection attempt and starts
 * the update check; a lost connection comes back through reconnectToService(). The check is
 * asynchronous: checkForUpdates() sends the request, a size guard may abort it, and
 * parseUpdatesResponse() or one of the logging slots ends it later. Subclasses supply the about
 * dialog and new windows through pure virtual functions, which must not be called during
 * construction here.
 */
#include "shell/application.h"

#include "core/log_files.h"
#include "core/preferences.h"
#include "core/service_restart.h"
#include "core/update_manifest.h"
#include "core/user_folders.h"
#include "core/version_text.h"
#include "network/certificate_authorities.h"
#include "network/reply_handler.h"
#include "platform/windows_version.h"
#include "shell/initialize.h"
#include "util/desktop.h"

#include <brindlex-ui/core/messages.h>
#include <brindlex-ui/core/temporary_dir.h>
#include <brindlex-ui/core/widget_factory.h>
#include <brindlex-ui/service/brindlex_handle.h>
#include <brindlex/address.h>
#include <brindlex/log.h>
#include <viewkit/gl_util.h>

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QGLWidget>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

#include <exception>
#include <stdexcept>
#include <string>

using suite::versionToString;

namespace {

// Where the update manifest is looked for unless the settings name a host.
const char kDefaultUpdateHost[] = "www.vantrell.example";
const char kUpdateManifestPath[] = "/loomstead/LoomsteadBundle.json";
// A manifest is a few hundred bytes; anything much larger is not one.
const qint64 kUpdateManifestLimit = 1024 * 1024;

// The manifest's address on the host text ("name" or "name:port"); an empty
// address when the text is no plain host.
QUrl updateManifestUrl(const QString& host) {
    QUrl url(QStringLiteral("https://") + host, QUrl::StrictMode);
    // Only a host and an optional port may come from the setting. "host:8443" passes and keeps its
    // port, while "host/", "user@host" and an empty text each give the empty address.
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return QUrl();
    }
    url.setPath(QString::fromLatin1(kUpdateManifestPath));
    return url;
}

// QUrl stores the scheme in lower case, so "HTTPS" passes too. A bare file name has no host and
// fails.
bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

}  // namespace

// Members are built in the order they are declared and destroyed in reverse. The service handle
// takes its settings from preferences, and widgetFactory takes the service, so moving either above
// what it uses would hand it an object that isn't built yet.
class Application::Private {
public:
    explicit Private(const Vantrell::Version& version)
        : version(version),
          preferences(version, nullptr),
          service(preferences.settings()),
          widgetFactory(*service),
          sharedGLWidget(defaultGLFormat(), nullptr, nullptr) {}

    Vantrell::Version version;
    Preferences preferences;
    QPointer<QDialog> aboutDialog;
    QMenuBar menuBar;
    QNetworkAccessManager networkAccessManager;
    brindlex::ui::BrindlexHandle service;
    brindlex::WidgetFactory widgetFactory;
    QGLWidget sharedGLWidget;
    std::string serviceAddress;
    // Where this run's log file went (empty when there was none).
    QString logFolder;
};

// QApplication is the base class and so exists before Private creates its widgets, which Qt
// doesn't allow without an application object. It keeps a reference to *argc, so argc and argv
// must stay valid for as long as this object lives.
Application::Application(int* argc, char** argv, const QString& logName,
                         const QString& serviceAddress, const Vantrell::Version& version)
    : QApplication(*argc, argv), d(std::make_unique<Private>(version)) {
    initializeResources();
    initializeThingsDirectory();
    d->logFolder = initializeLogging(logName);
    initializeProfilesDirectory();
    createMenuBar();
    // Logs the format the driver gave, which can differ from what defaultGLFormat() asked for.
    Vantrell::logQGLFormat(d->sharedGLWidget.format());
    // Must come before checkForUpdates() at the end, so that its HTTPS request starts with these
    // authorities in place.
    network::trustCertificateAuthorities(
        network::configuredCertificateAuthorities(*d->preferences.settings()));

    // The address is stored and the slot connected before the first attempt, so a connection lost
    // right after it was made can already be retried.
    d->serviceAddress = serviceAddress.toStdString();
    connect(&*d->service, &brindlex::BrindlexQt::disconnected, this,
            &Application::reconnectToService);
    // Whatever parsing or connecting throws is logged here. Letting it out would abort the
    // constructor, and the program couldn't start without a running service.
    try {
        const std::unique_ptr<brindlex::Address> address =
            brindlex::Address::parse(d->serviceAddress);
        d->service->connectToDaemon(*address);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << "Exception : " << e.what() << std::endl;
    } catch (...) {
        BRINDLEX_LOG_ERROR << "Unknown exception type in Application" << std::endl;
    }

    setQuitOnLastWindowClosed(!runsWithoutWindows());
    checkForUpdates();
}

void Application::reportUnavailableThingsDirectory() const {
    const QString things = thingsDirectoryAbsolutePath();
    // Looks at the folder as it is now. A plain file of that name counts as unavailable too.
    if (QFileInfo(things).isDir()) return;
    BRINDLEX_LOG_ERROR << "The things folder " << things.toStdString() << " cannot be made"
                       << std::endl;
    // Standard error has said so already, with the log file's place.
    message::ThingsFolderUnavailable(things, d->logFolder).exec();
}

Application::~Application() {
    TemporaryDir::cleanManagedDirectories();
    // No attempt may reach the connection once it has gone.
    forgetReconnection(&*d->service);
    // Done here, while the QApplication base is still whole, because Private owns widgets.
    // forgetReconnection() above needs the service, so it can't move below this line.
    d.reset();
}

// Qt delivers events through this function, so slots that an event sets off are covered as well.
// After an exception the receiver may have done only part of its work, and Qt is told the event
// was not handled.
bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    } catch (...) {
        BRINDLEX_LOG_ERROR << "Caught a rabbit" << std::endl;
    }
    return false;
}

const Vantrell::Version& Application::version() const { return d->version; }

Preferences* Application::preferences() const { return &d->preferences; }

brindlex::BrindlexQt& Application::brindlexQt() const { return *d->service; }

brindlex::WidgetFactory* Application::widgetFactory() const { return &d->widgetFactory; }

QGLWidget* Application::sharedGLWidget() const { return &d->sharedGLWidget; }

QNetworkAccessManager* Application::networkAccessManager() const {
    return &d->networkAccessManager;
}

void Application::createMenuBar() {
    QMenu* file = new QMenu(tr("File"), &d->menuBar);
    QAction* newAction = file->addAction(tr("New"));
    newAction->setShortcut(QKeySequence::New);
    // newWindow() is pure virtual here, but the call is resolved when the action fires, by then on
    // the finished subclass object.
    connect(newAction, &QAction::triggered, this, &Application::newWindow);
    d->menuBar.addMenu(file);
}

void Application::showAboutDialog(QWidget* parent) {
    // While a dialog exists it is reused, and the parent given in this call is ignored. Closing
    // deletes it and the QPointer turns null, so the next call builds a new one.
    if (d->aboutDialog) {
        d->aboutDialog->show();
        d->aboutDialog->raise();
        return;
    }
    QDialog* dialog = createAboutDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    connect(dialog, &QObject::destroyed, this, &Application::clearAboutDialog);
    d->aboutDialog = dialog;
    dialog->show();
}

void Application::clearAboutDialog() { d->aboutDialog = nullptr; }

void Application::reconnectToService() { reconnectAfterLoss(&*d->service, d->serviceAddress); }

void Application::checkForUpdates() {
    if (d->preferences.skipUpdateCheck()) {
        BRINDLEX_LOG_INFO << "skipping check for updates" << std::endl;
        return;
    }
    const QString host =
        d->preferences.value(QStringLiteral("updateHost"), QString::fromLatin1(kDefaultUpdateHost))
            .toString();
    const QUrl url = updateManifestUrl(host);
    if (url.isEmpty()) {
        BRINDLEX_LOG_ERROR << "Not checking for updates: the update host \"" << host.toStdString()
                           << "\" is no host name" << std::endl;
        return;
    }

    QNetworkReply* reply = d->networkAccessManager.get(QNetworkRequest(url));
    ReplyHandler* handler = new ReplyHandler(reply, QStringLiteral("updates check"), this);
    // A manifest is refused as soon as it says or shows that it is too
    // large, also when it came in whole before it could be stopped.
    auto refuse = [this, handler, reply](qint64 size) {
        // Exactly 1048576 bytes are still accepted, one more is refused. The property limits the
        // refusal to one time, because several signals can report the same excess and abort() may
        // itself emit more.
        if (size <= kUpdateManifestLimit || reply->property("refused").toBool()) return;
        reply->setProperty("refused", true);
        BRINDLEX_LOG_ERROR << "Update manifest refused: larger than 1 MiB" << std::endl;
        // Cut before abort(), which ends the reply with an error: logUpdatesError() would
        // otherwise report the refusal a second time, and parseUpdatesResponse() could still get
        // the body.
        disconnect(handler, nullptr, this, nullptr);
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, refuse] {
        // A server may leave the length out; the check then rests on the bytes counted by
        // downloadProgress.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) refuse(length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [refuse](qint64 received, qint64) { refuse(received); });
    connect(handler, &ReplyHandler::data, this,
            [refuse](const QByteArray& body) { refuse(body.size()); });
    connect(handler, &ReplyHandler::parsedData, this, &Application::parseUpdatesResponse);
    connect(handler, &ReplyHandler::error, this, &Application::logUpdatesError);
    connect(handler, &ReplyHandler::parseError, this, &Application::logUpdatesParseError);
}

void Application::parseUpdatesResponse(const Json::Value& data) {
    BRINDLEX_LOG_INFO << "parsing update response" << std::endl;
    if (!data.isObject()) {
        BRINDLEX_LOG_ERROR << "Update manifest refused: not a JSON object" << std::endl;
        return;
    }
    try {
        const suite::UpdateRelease release = suite::newestRelease(data);
        const Vantrell::Version& newest = release.version;
        const Json::Value& entry = release.entry;
        if (!(newest > d->version)) return;
        if (!entry.isObject()) {
            BRINDLEX_LOG_ERROR << "Update manifest refused: release " << versionToString(newest)
                               << " is not a JSON object" << std::endl;
            return;
        }
        // Only the newest release is considered: when it is excluded, an older one that is still
        // newer than this program isn't offered.
        if (updateEntryExcludesPlatform(entry)) {
            BRINDLEX_LOG_INFO << "Newer release ignored -- not for this platform" << std::endl;
            return;
        }
        try {
            // The entry is const, so a missing member reads as null and gives an empty text. A
            // member that is an array or object makes asString() throw, which the inner catch
            // logs.
            const QString text = QString::fromStdString(entry["dialogText"].asString());
            const QUrl link(QString::fromStdString(entry["downloadLink"].asString()));
            message::UpdatesAvailable notice(text, nullptr);
            // A box without a parent window is ours to delete.
            const std::unique_ptr<brindlex::MessageBox> box(notice.box);
            // The manifest comes from the network: its text is never read as
            // markup.
            notice.box->setTextFormat(Qt::PlainText);
            // exec() waits for the user while other events go on being handled. The link is
            // checked only after Download is chosen, so a notice with a missing link still
            // appears.
            if (notice.exec() != message::UpdatesAvailable::Download) return;
            if (!isWebAddress(link)) {
                BRINDLEX_LOG_ERROR << "Not opening the download link \""
                                   << link.toString().toStdString()
                                   << "\": only http and https addresses are opened" << std::endl;
                return;
            }
            openUrl(link);
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    } catch (const std::invalid_argument& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

void Application::logUpdatesError(QNetworkReply::NetworkError code) {
    BRINDLEX_LOG_ERROR << "error when checking updates: " << static_cast<int>(code) << "\n"
                       << "The codes are listed at https://doc.qt.io/qt-5/qnetworkreply.html"
                       << "#NetworkError-enum" << std::endl;
}

void Application::logUpdatesParseError() {
    BRINDLEX_LOG_ERROR << "couldn't parse response when checking updates" << std::endl;
}

// The markers count by presence, not by value: "notForWindows7" set to false excludes as well.
// Each versioned marker matches one exact version code. With 0x0090 running, "notForWindows7"
// excludes the release and "notForWindowsVista" doesn't.
bool updateEntryExcludesPlatform(const Json::Value& entry) {
    if (!entry.isObject()) return false;
    if (entry.isMember("notForWindows")) return true;
    struct Marker {
        const char* name;
        int version;
    };
    static const Marker kMarkers[] = {{"notForWindowsXP", 0x0030},
                                      {"notForWindowsVista", 0x0080},
                                      {"notForWindows7", 0x0090},
                                      {"notForWindows8", 0x00A0}};
    const int running = platform::windowsVersionCode();
    for (const Marker& marker : kMarkers) {
        if (entry.isMember(marker.name) && running == marker.version) return true;
    }
    return false;
}

QGLFormat defaultGLFormat() {
    QGLFormat format;
    format.setOption(QGL::AlphaChannel | QGL::StencilBuffer | QGL::SampleBuffers);
    format.setSwapInterval(1);
    return format;
}
