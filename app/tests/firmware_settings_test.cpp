// The "Firmware" settings group: its defaults and what it stores.
#include "firmware/firmware_settings.h"

#include <testsupport/scoped_env.h>
#include <testsupport/scoped_home.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Checks the firmware settings' keys, defaults and stored form against an INI file below a test
// home folder. Values are looked up in order: what the store holds, then for the address the
// environment variable, then the built-in default. Each test gets a new fixture, so nothing stored
// by one is seen by the next. The variable has to be settled before a settings object is built,
// which is why the fixture clears it first.
class FirmwareSettingsTest : public ::testing::Test {
protected:
    // A variable set in the environment running the tests would otherwise replace the default
    // address. Members are constructed before this body runs, so env is ready to use.
    FirmwareSettingsTest() { env.unset("VANTRELL_FIRMWARE_URL"); }

    QString settingsFile() const {
        return QString::fromStdString(home.filePath(".config/Vantrell/Loomstead.ini"));
    }

    testsupport::ScopedHome home;
    testsupport::ScopedEnv env;
};

TEST_F(FirmwareSettingsTest, DefaultsToTheSecureCatalogueAndTheThingsFolder) {
    QSettings store(settingsFile(), QSettings::IniFormat);
    const Vantrell::FirmwareSettings settings(&store);
    EXPECT_EQ(settings.prefix, "Firmware");
    EXPECT_EQ(settings.url.settingKey(), "Firmware/url");
    EXPECT_EQ(settings.defaultBrowsePath.settingKey(), "Firmware/defaultBrowsePath");

    // Parsed as a URL so that scheme, host and path are checked apart; the host only has to be
    // present.
    const QUrl catalogue(settings.url.value());
    EXPECT_EQ(catalogue.scheme(), "https") << catalogue.toString().toStdString();
    EXPECT_FALSE(catalogue.host().isEmpty());
    EXPECT_EQ(catalogue.path(), "/vtfw");
    EXPECT_EQ(settings.defaultBrowsePath.value(),
              QDir(QString::fromStdString(home.path())).absoluteFilePath("My Things"));
}

TEST_F(FirmwareSettingsTest, TheEnvironmentNamesTheDefaultAndAStoredAddressWins) {
    // Set before the settings object exists, and in effect while the store has no address.
    env.set("VANTRELL_FIRMWARE_URL", "https://127.0.0.1:4443/vtfw");
    QSettings store(settingsFile(), QSettings::IniFormat);
    {
        Vantrell::FirmwareSettings settings(&store);
        EXPECT_EQ(settings.url.value(), "https://127.0.0.1:4443/vtfw");
        settings.url.setValue("https://mirror.example/vtfw");
        settings.defaultBrowsePath.setValue("/srv/firmware");
    }
    // QSettings may delay its writes. The file is read directly at the end of this test, so the
    // changes have to be on disk.
    store.sync();

    // Read back from the file by a new store.
    QSettings reread(settingsFile(), QSettings::IniFormat);
    const Vantrell::FirmwareSettings settings(&reread);
    // The variable is still set here, so this shows the stored address taking precedence over it.
    EXPECT_EQ(settings.url.value(), "https://mirror.example/vtfw");
    EXPECT_EQ(settings.defaultBrowsePath.value(), "/srv/firmware");
    EXPECT_EQ(reread.value("Firmware/url").toString(), "https://mirror.example/vtfw");

    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The part of the key before the slash becomes the INI section, the rest the name within it.
    EXPECT_TRUE(text.contains("[Firmware]")) << text.toStdString();
    EXPECT_TRUE(text.contains("defaultBrowsePath=/srv/firmware")) << text.toStdString();
}

}  // namespace
