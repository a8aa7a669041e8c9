// The sharing-service client's small values: thing identifiers, the access
// token on a request, the configured addresses and client, and the public
// page of a thing.
#include "gallerion/access_token.h"
#include "gallerion/id_error.h"
#include "gallerion/public_zaziv_url.h"
#include "gallerion/service_addresses.h"
#include "gallerion/zaziv_id.h"

#include <testsupport/scoped_env.h>
#include <testsupport/temp_dir.h>

#include <QSettings>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(ZazivID, ZeroNamesNoThingAndCannotBeRead) {
    EXPECT_FALSE(Gallerion::ZazivID().isValid());
    EXPECT_FALSE(Gallerion::ZazivID(0).isValid());
    EXPECT_THAT([] { Gallerion::ZazivID().get(); },
                ThrowsMessage<Vantrell::IDError>(StrEq("Invalid ID")));
    // The error is a runtime error for callers that catch those.
    EXPECT_THROW(Gallerion::ZazivID(0).get(), std::runtime_error);

    EXPECT_TRUE(Gallerion::ZazivID(512).isValid());
    EXPECT_EQ(Gallerion::ZazivID(512).get(), 512u);
    EXPECT_EQ(Gallerion::ZazivID(4294967295u).get(), 4294967295u);
}

TEST(AccessToken, AuthorizesARequestKeepingItsHeadersAndAnEmptyOneChangesNothing) {
    QNetworkRequest request(QUrl("https://api.example.test/users/me"));
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");

    const Gallerion::AccessToken token(QByteArray("0123456789abcdef0123456789abcdef"));
    EXPECT_TRUE(token.isValid());
    const QNetworkRequest authorized = token.authorizedRequest(request);
    EXPECT_EQ(authorized.rawHeader("Authorization"), "Bearer 0123456789abcdef0123456789abcdef");
    EXPECT_EQ(authorized.rawHeader("Accept"), "application/json");
    EXPECT_EQ(authorized.header(QNetworkRequest::ContentTypeHeader).toString(), "application/json");
    EXPECT_EQ(authorized.url(), request.url());
    EXPECT_FALSE(request.hasRawHeader("Authorization")) << "the given request stays as it was";

    const QNetworkRequest fromUrl = token.authorizedRequest(QUrl("https://api.example.test/x"));
    EXPECT_EQ(fromUrl.url(), QUrl("https://api.example.test/x"));
    EXPECT_EQ(fromUrl.rawHeader("Authorization"), "Bearer 0123456789abcdef0123456789abcdef");

    const Gallerion::AccessToken empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_FALSE(Gallerion::AccessToken(QByteArray()).isValid());
    EXPECT_FALSE(empty.authorizedRequest(request).hasRawHeader("Authorization"));
    EXPECT_EQ(empty.authorizedRequest(request).rawHeader("Accept"), "application/json");
}

// The addresses and the client come from the environment first, then the
// settings, then the built-in values; the secret from the file either names.
class ServiceAddressesTest : public ::testing::Test {
protected:
    ServiceAddressesTest() {
        for (const char* name : {"GALLERION_API_URL", "GALLERION_SITE_URL", "GALLERION_CLIENT_ID",
                                 "GALLERION_CLIENT_SECRET_FILE"}) {
            env.unset(name);
        }
    }

    testsupport::ScopedEnv env;
    testsupport::TempDir dir;
};

TEST_F(ServiceAddressesTest, BuiltInAddressesAndNoClient) {
    EXPECT_EQ(Gallerion::apiBaseUrl(), "https://api.gallerion.com/");
    EXPECT_EQ(Gallerion::siteUrl(), "https://www.gallerion.com");
    EXPECT_EQ(Gallerion::clientId(), "");
    EXPECT_EQ(Gallerion::clientSecret(), "");
}

TEST_F(ServiceAddressesTest, SettingsComeBeforeTheBuiltInValuesAndTheEnvironmentBeforeBoth) {
    const std::string settingsSecret =
        dir.write("settings-secret", "0123456789abcdef0123456789abcdef\n");
    const std::string envSecret = dir.write("env-secret", "fedcba9876543210fedcba9876543210");
    {
        QSettings settings;
        settings.setValue("Gallerion/apiBaseUrl", "https://api.settings.test/v1");
        settings.setValue("Gallerion/siteUrl", "https://site.settings.test/");
        settings.setValue("Gallerion/clientId", "00112233445566778899");
        settings.setValue("Gallerion/clientSecretFile", QString::fromStdString(settingsSecret));
    }
    // Missing slashes are added and trailing ones dropped; the file's line end
    // is not part of the secret.
    EXPECT_EQ(Gallerion::apiBaseUrl(), "https://api.settings.test/v1/");
    EXPECT_EQ(Gallerion::siteUrl(), "https://site.settings.test");
    EXPECT_EQ(Gallerion::clientId(), "00112233445566778899");
    EXPECT_EQ(Gallerion::clientSecret(), "0123456789abcdef0123456789abcdef");

    env.set("GALLERION_API_URL", "https://127.0.0.1:4431/api/");
    env.set("GALLERION_SITE_URL", "https://127.0.0.1:4432");
    env.set("GALLERION_CLIENT_ID", "aabbccddeeff00112233");
    env.set("GALLERION_CLIENT_SECRET_FILE", envSecret);
    EXPECT_EQ(Gallerion::apiBaseUrl(), "https://127.0.0.1:4431/api/");
    EXPECT_EQ(Gallerion::siteUrl(), "https://127.0.0.1:4432");
    EXPECT_EQ(Gallerion::clientId(), "aabbccddeeff00112233");
    EXPECT_EQ(Gallerion::clientSecret(), "fedcba9876543210fedcba9876543210");

    // A secret file that cannot be read gives no secret.
    env.set("GALLERION_CLIENT_SECRET_FILE", dir.filePath("missing"));
    EXPECT_EQ(Gallerion::clientSecret(), "");
}

TEST_F(ServiceAddressesTest, PublicPageOfAThingIsOnTheSecureSite) {
    EXPECT_EQ(Gallerion::publicZazivUrl(Gallerion::ZazivID(512)),
              "https://www.gallerion.com/zaziv:512");
    env.set("GALLERION_SITE_URL", "https://127.0.0.1:4432/");
    EXPECT_EQ(Gallerion::publicZazivUrl(Gallerion::ZazivID(4294967295u)),
              "https://127.0.0.1:4432/zaziv:4294967295");
    EXPECT_THAT([] { Gallerion::publicZazivUrl(Gallerion::ZazivID(0)); },
                ThrowsMessage<std::runtime_error>(StrEq("Invalid Zaziv ID")));
}

}  // namespace
