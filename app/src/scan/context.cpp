#include "scan/context.h"

#include "core/preferences.h"
#include "scan/settings.h"
#include "scan/velmarine_selection.h"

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
          preferences(preferences) {}

    std::string address;
    brindlex::BrindlexQt& brindlex;
    EditorGLWidget* view;
    VelmarineSelection velmarineSelection;
    QNetworkAccessManager* networkAccessManager;
    Preferences* preferences;
    std::unique_ptr<Settings> settings;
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

Settings& Context::settings() const {
    if (!d->settings) d->settings = std::make_unique<Settings>(d->preferences->settings());
    return *d->settings;
}

}  // namespace Scan
