/*
 * Looks up the service's addresses and the client's identity, each through the same order of
 * sources in configured. Nothing is cached, so a changed variable or setting takes effect at the
 * next call. The two address functions also settle the trailing slash, on which callers rely when
 * they append a path.
 */
#include "gallerion/service_addresses.h"

#include <brindlex/log.h>

#include <QFile>
#include <QSettings>

// SUITE_GALLERION_API_URL and SUITE_GALLERION_SITE_URL come from the build
// (app/CMakeLists.txt).

namespace Gallerion {

namespace {

// The environment variable when set and not empty, else the setting, else
// the fallback.
QString configured(const char* variable, const QString& key, const QString& fallback) {
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    const QString fromSettings = QSettings().value(key).toString();
    if (!fromSettings.isEmpty()) return fromSettings;
    return fallback;
}

}  // namespace

QString apiBaseUrl() {
    QString url = configured("GALLERION_API_URL", QStringLiteral("Gallerion/apiBaseUrl"),
                             QStringLiteral(SUITE_GALLERION_API_URL));
    // A root ending in "/v1" becomes "/v1/", so callers append "categories" without a leading
    // slash.
    if (!url.endsWith(QLatin1Char('/'))) url += QLatin1Char('/');
    return url;
}

QString siteUrl() {
    // Every trailing slash goes, so a root ending in "//" ends in none and callers add their own.
    QString url = configured("GALLERION_SITE_URL", QStringLiteral("Gallerion/siteUrl"),
                             QStringLiteral(SUITE_GALLERION_SITE_URL));
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}

QString clientId() {
    return configured("GALLERION_CLIENT_ID", QStringLiteral("Gallerion/clientId"), QString())
        .trimmed();
}

QByteArray clientSecret() {
    const QString path = configured("GALLERION_CLIENT_SECRET_FILE",
                                    QStringLiteral("Gallerion/clientSecretFile"), QString());
    // No configured path is a normal case and is not logged, unlike a file that cannot be opened.
    if (path.isEmpty()) return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        BRINDLEX_LOG_ERROR << "Cannot read the sign-in client secret file " << path.toStdString()
                           << ": " << file.errorString().toStdString() << std::endl;
        return QByteArray();
    }
    // Trimming drops the line end that text editors tend to leave after the secret.
    return file.readAll().trimmed();
}

}  // namespace Gallerion
