/*
 * Reads a list of PEM file paths from the environment or the settings, and merges the certificates
 * of such files into Qt's process-wide default TLS configuration. The two steps are separate, and
 * the caller hands the list from the first to the second. Connections take the default when they
 * are set up, so the merge has to run before them.
 */
#include "network/certificate_authorities.h"

#include <brindlex/log.h>

#include <QFile>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace network {

QStringList configuredCertificateAuthorities(const QSettings& settings) {
    const QByteArray fromEnvironment = qgetenv("SUITE_CA_CERTIFICATES");
    if (!fromEnvironment.isEmpty()) {
        // Empty parts are dropped: "/a.pem::/b.pem:" gives two paths. A lone ":" gives none, and
        // the settings are still not consulted.
        return QString::fromLocal8Bit(fromEnvironment).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    }
    return settings.value(QStringLiteral("Network/certificateAuthorities")).toStringList();
}

bool trustCertificateAuthorities(const QStringList& pemFiles) {
    if (pemFiles.isEmpty()) return true;
    QList<QSslCertificate> added;
    bool all = true;
    for (const QString& path : pemFiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            BRINDLEX_LOG_ERROR << "Cannot read the certificate authority file "
                               << path.toStdString() << ": " << file.errorString().toStdString()
                               << std::endl;
            all = false;
            continue;
        }
        const QList<QSslCertificate> certificates =
            QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        // Content that is not PEM gives an empty list rather than an error, so this is the test
        // for it.
        if (certificates.isEmpty()) {
            BRINDLEX_LOG_ERROR << "No certificate in the certificate authority file "
                               << path.toStdString() << std::endl;
            all = false;
            continue;
        }
        BRINDLEX_LOG_INFO << "Trusting the certificate authorities in " << path.toStdString()
                          << std::endl;
        added += certificates;
    }
    if (!added.isEmpty()) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> authorities = configuration.caCertificates();
        for (const QSslCertificate& certificate : added) {
            // Keeps a certificate that is already known, or that two files share, from being
            // listed twice.
            if (!authorities.contains(certificate)) authorities.append(certificate);
        }
        configuration.setCaCertificates(authorities);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    return all;
}

}  // namespace network
