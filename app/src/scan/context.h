#pragma once

#include <QObject>

#include <memory>
#include <string>

class EditorGLWidget;
class JsonRpc;
class Preferences;
class QNetworkAccessManager;

namespace brindlex {
class BrindlexQt;
}

namespace Scan {

class Settings;
class VelmarineSelection;

// The hub of one scanner window, handed to its steps, dialogs and flows:
// the service connection and the window's scanner selection with its camera.
class Context : public QObject {
    Q_OBJECT
public:
    // The service address the window talks to, the application's service
    // connection, network access and preferences (not owned) and the
    // window's 3D view. Builds the scanner selection on the connection.
    Context(const std::string& address, brindlex::BrindlexQt& brindlex,
            QNetworkAccessManager* networkAccessManager, Preferences* preferences,
            EditorGLWidget* view);
    ~Context() override;

    brindlex::BrindlexQt& brindlexQt() const;
    // The engine every service method wrapper is invoked with.
    JsonRpc& jsonRpc() const;
    VelmarineSelection& velmarineSelection() const;
    QNetworkAccessManager* networkAccessManager() const;
    Preferences* preferences() const;
    // The scanner settings, on the preferences' store.
    Settings& settings() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
