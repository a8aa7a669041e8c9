#include <core/preferences.h>
#include <platform/keyring_key_store.h>
#include <platform/user_data_protection.h>

#include <app_support/program_home.h>

#include <testsupport/log_capture.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

// These tests run in a D-Bus session of their own with a desktop keyring
// (run_in_keyring_session.sh), never in the session of the user who runs
// them.
namespace {

const QByteArray kToken("gho_0a1b2c3d4e5f60718293a4b5c6d7e8f9");

TEST(KeyringKeyStore, KeepsOneKeyForTheUser) {
    apptest::ProgramHome home(apptest::ProgramHome::Keyring::OwnSession);
    platform::KeyringKeyStore store;
    EXPECT_THROW(store.key(false), std::runtime_error);
    const QByteArray key = store.key(true);
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(platform::KeyringKeyStore().key(false), key);
    EXPECT_EQ(platform::KeyringKeyStore().key(true), key);
}

TEST(KeyringKeyStore, PreferencesSealTheTokenWithTheKeyringsKey) {
    apptest::ProgramHome home(apptest::ProgramHome::Keyring::OwnSession);
    testsupport::LogCapture log;
    Preferences preferences(Vantrell::Version(2, 4, 1, 43), nullptr);
    preferences.setGallerionAccessToken(Gallerion::AccessToken(kToken));
    preferences.settings()->sync();

    const QByteArray file = home.settingsBytes();
    EXPECT_TRUE(QSettings(home.settingsFile(), QSettings::IniFormat)
                    .value("gallerionAccessToken")
                    .toString()
                    .startsWith("protected1:keyring:"))
        << file.toStdString();
    EXPECT_FALSE(file.contains(kToken) || file.contains(kToken.toBase64()) ||
                 file.contains(kToken.toHex()));
    EXPECT_FALSE(log.contains("No desktop keyring answers"));
    EXPECT_FALSE(
        QFileInfo::exists(QDir(home.dataHome()).filePath("Vantrell/Loomstead/user-data.key")));

    Preferences later(Vantrell::Version(2, 4, 1, 43), nullptr);
    EXPECT_EQ(later.gallerionAccessToken().bytes(), kToken);
}

}  // namespace
