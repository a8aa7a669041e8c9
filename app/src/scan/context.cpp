#include "scan/context.h"

#include "scan/camera.h"
#include "scan/settings.h"
#include "scan/velmarine_selection.h"

#include <core/preferences.h>
#include <firmware/firmware_settings.h>
#include <view/close_handler.h>

#include <brindlex-ui/service/brindlex_qt.h>

namespace Scan {

class Context::Private : public QObject {
public:
    Private(const std::string& address, brindlex::BrindlexQt& brindlex,
            QNetworkAccessManager* networkAccessManager, Preferences* preferences,
            EditorGLWidget* view)
        : address(address),
          brindlex(brindlex),
          view(view),
          velmarineSelection(brindlex),
          networkAccessManager(networkAccessManager),
          preferences(preferences),
          settings(preferences ? preferences->settings() : nullptr),
          firmwareSettings(preferences ? preferences->settings() : nullptr) {}

    std::string address;
    brindlex::BrindlexQt& brindlex;
    EditorGLWidget* view;
    VelmarineSelection velmarineSelection;
    QNetworkAccessManager* networkAccessManager;
    Preferences* preferences;
    Settings settings;
    Vantrell::FirmwareSettings firmwareSettings;
    CloseHandler closeHandler;
};

Context::Context(const std::string& address, brindlex::BrindlexQt& brindlex,
                 QNetworkAccessManager* networkAccessManager, Preferences* preferences,
                 EditorGLWidget* view)
    : d(std::make_unique<Private>(address, brindlex, networkAccessManager, preferences, view)) {}

Context::~Context() = default;

brindlex::BrindlexQt& Context::brindlexQt() const { return d->brindlex; }

JsonRpc& Context::jsonRpc() const { return d->brindlex.jsonRpc(); }

VelmarineSelection& Context::velmarineSelection() const { return d->velmarineSelection; }

QNetworkAccessManager* Context::networkAccessManager() const { return d->networkAccessManager; }

Preferences* Context::preferences() const { return d->preferences; }

Settings& Context::settings() const { return d->settings; }

Vantrell::FirmwareSettings& Context::firmwareSettings() const { return d->firmwareSettings; }

CloseHandler& Context::closeHandler() const { return d->closeHandler; }

void Context::showCamera() {
    d->velmarineSelection.camera()->start();
    emit showCameraWidget();
}

}  // namespace Scan
