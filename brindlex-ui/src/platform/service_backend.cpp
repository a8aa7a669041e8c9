/*
 * Chooses the backend for service control: one given to setBackend wins, otherwise each call of
 * currentBackend builds a new one from the settings.
 */
#include "platform/service_backend.h"

#include "platform/current_backend.h"
#include "platform/standin_backend.h"
#include "platform/systemd_backend.h"
#include "platform/test_seam.h"

#include <QSettings>

#include <mutex>

namespace brindlex {
namespace service {

namespace {

std::mutex overrideMutex;
std::shared_ptr<Backend> overrideBackend;

}  // namespace

Backend::~Backend() = default;

std::unique_ptr<Backend> createBackend(const QSettings& settings) {
    const QString kind =
        settings.value(QStringLiteral("ServiceControl/backend"), QStringLiteral("systemd"))
            .toString();
    // Any kind other than "standin", a misspelt one included, selects systemd.
    if (kind == QLatin1String("standin")) return std::make_unique<StandinBackend>(settings);
    return std::make_unique<SystemdBackend>(settings);
}

void setBackend(std::shared_ptr<Backend> backend) {
    std::lock_guard<std::mutex> lock(overrideMutex);
    // Passing null removes the override, and the settings decide again.
    overrideBackend = std::move(backend);
}

namespace detail {

std::shared_ptr<Backend> currentBackend() {
    {
        std::lock_guard<std::mutex> lock(overrideMutex);
        // The returned copy shares ownership, so the caller's backend stays alive even if
        // setBackend replaces it meanwhile.
        if (overrideBackend) return overrideBackend;
    }
    QSettings settings;
    return createBackend(settings);
}

}  // namespace detail

}  // namespace service
}  // namespace brindlex
