#include <gallerion_standin/server.h>
#include <gallerion_standin/test_authority.h>

#include <testsupport/temp_dir.h>
#include <testsupport/web_standin.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>
#include <string>

namespace {

using gallerion_standin::Role;

struct Outcome {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
};

// One GET through Qt's network layer, trusting only the given authority.
Outcome get(const QString& url, const std::string& caCertificate) {
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Replaces Qt's list of authorities instead of adding to it, so the system's own do not count.
    configuration.setCaCertificates(
        QSslCertificate::fromPath(QString::fromStdString(caCertificate)));
    request.setSslConfiguration(configuration);
    // Declared after the manager, which is the reply's parent, so the reply is deleted first.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // If the reply had already finished, its quit would have come before exec and the loop would
    // run until the timer.
    if (!reply->isFinished()) {
        loop.exec();
    }
    EXPECT_TRUE(reply->isFinished());
    // Without an HTTP answer the attribute is empty and the status becomes 0.
    return {reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()};
}

// The addresses the stand-in gives are the ones Qt verifies against the
// test authority's certificate; another authority is refused.
TEST(QtTrust, QtVerifiesTheServersAddressesAgainstTheTestAuthority) {
    int argc = 1;
    // QCoreApplication keeps referring to argc and argv, so they are declared before it and
    // outlive it.
    char name[] = "webstandin-qt";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance()) {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    testsupport::WebStandin standin;
    testsupport::TempDir other("webstandin-qt");
    const auto stranger = gallerion_standin::makeTestAuthority(other.path());

    const QString site = QString::fromStdString(standin->siteUrl()) + "/login";
    const QString api = QString::fromStdString(standin->apiBaseUrl()) + "users/me";
    const Outcome trusted = get(site, standin.caCertificatePath());
    EXPECT_EQ(QNetworkReply::NoError, trusted.error);
    EXPECT_EQ(200, trusted.status);
    // Only the status is checked, because Qt reports a 401 as an error too.
    const Outcome unauthorised = get(api, standin.caCertificatePath());
    EXPECT_EQ(401, unauthorised.status);
    EXPECT_EQ(QNetworkReply::SslHandshakeFailedError, get(site, stranger.caCertificate).error);
}

}  // namespace
