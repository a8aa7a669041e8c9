#include <core/preferences.h>
#include <platform/file_key_store.h>
#include <platform/user_data_protection.h>

#include <app_support/program_home.h>

#include <testsupport/log_capture.h>
#include <testsupport/temp_dir.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

const QByteArray kToken("gho_5f3c9a17e2b84d06a9c1f27e8b3d4a50");

int modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    return info.st_mode & 0777;
}

// True when the bytes hold the token, whole or as its base64 or hex form.
bool revealsToken(const QByteArray& bytes) {
    return bytes.contains(kToken) || bytes.contains(kToken.toBase64()) ||
           bytes.contains(kToken.toHex());
}

platform::UserDataProtection fileProtection(const QString& folder) {
    return platform::UserDataProtection(std::make_unique<platform::FileKeyStore>(folder));
}

TEST(FileKeyStore, SealsWithAnOwnerOnlyKeyThatLastsAcrossInstances) {
    testsupport::TempDir dir;
    const QString folder = QString::fromStdString(dir.filePath("data/Vantrell/Loomstead"));
    QByteArray sealed;
    {
        platform::UserDataProtection protection(std::make_unique<platform::FileKeyStore>(folder));
        sealed = protection.protect(kToken, "gallerionAccessToken");
    }
    EXPECT_TRUE(sealed.startsWith("protected1:file:")) << sealed.toStdString();
    EXPECT_FALSE(revealsToken(sealed));
    const QString keyFile = QDir(folder).filePath("user-data.key");
    EXPECT_EQ(modeOf(keyFile), 0600);
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(QFile(keyFile).size(), 32);

    // A later run of the program opens it with the stored key.
    platform::UserDataProtection later(std::make_unique<platform::FileKeyStore>(folder));
    EXPECT_EQ(later.unprotect(sealed, "gallerionAccessToken"), kToken);
    // Sealing twice gives different texts (fresh nonce), both opening.
    const QByteArray again = later.protect(kToken, "gallerionAccessToken");
    EXPECT_NE(again, sealed);
    EXPECT_EQ(later.unprotect(again, "gallerionAccessToken"), kToken);
    EXPECT_EQ(later.unprotect(later.protect("", "x"), "x"), "");
}

TEST(FileKeyStore, TextsThatDoNotOpenFailWithoutShowingTheData) {
    testsupport::TempDir dir;
    const QString folder = QString::fromStdString(dir.filePath("keys"));
    platform::UserDataProtection protection(std::make_unique<platform::FileKeyStore>(folder));
    const QByteArray sealed = protection.protect(kToken, "gallerionAccessToken");

    // One bit of the cipher text flipped.
    const int header = sealed.indexOf("file:") + 5;
    QByteArray body = QByteArray::fromBase64(sealed.mid(header));
    body[20] = static_cast<char>(body.at(20) ^ 0x01);
    const QByteArray altered = sealed.left(header) + body.toBase64();
    testsupport::TempDir otherDir;
    platform::UserDataProtection otherUser(std::make_unique<platform::FileKeyStore>(
        QString::fromStdString(otherDir.filePath("keys"))));
    otherUser.protect("make a key", "x");

    struct Case {
        const char* name;
        std::function<QByteArray()> open;
    };
    const Case cases[] = {
        {"another purpose", [&] { return protection.unprotect(sealed, "somethingElse"); }},
        {"an altered text", [&] { return protection.unprotect(altered, "gallerionAccessToken"); }},
        {"another user's key", [&] { return otherUser.unprotect(sealed, "gallerionAccessToken"); }},
        {"a cut text",
         [&] { return protection.unprotect("protected1:file:AAAA", "gallerionAccessToken"); }},
        {"no base64",
         [&] { return protection.unprotect("protected1:file:#!", "gallerionAccessToken"); }},
        {"an unknown store",
         [&] { return protection.unprotect("protected1:vault:AAAA", "gallerionAccessToken"); }},
        {"not sealed", [&] { return protection.unprotect(kToken, "gallerionAccessToken"); }},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(c.open,
                    ThrowsMessage<std::runtime_error>(Not(AnyOf(
                        HasSubstr(kToken.toStdString()), HasSubstr(kToken.toBase64().toStdString()),
                        HasSubstr(kToken.toHex().toStdString())))))
            << c.name;
    }
}

TEST(FileKeyStore, AKeyFileOpenToOthersIsMadeOwnerOnlyAgain) {
    testsupport::TempDir dir;
    const QString folder = QString::fromStdString(dir.filePath("keys"));
    const QByteArray sealed = fileProtection(folder).protect(kToken, "p");
    const QString keyFile = QDir(folder).filePath("user-data.key");
    ASSERT_EQ(::chmod(QFile::encodeName(keyFile).constData(), 0644), 0);

    testsupport::LogCapture log;
    EXPECT_EQ(fileProtection(folder).unprotect(sealed, "p"), kToken);
    EXPECT_EQ(modeOf(keyFile), 0600);
    EXPECT_EQ(log.messagesContaining("was open to other users").size(), 1u);

    testsupport::writeFile(keyFile.toStdString(), "short");
    EXPECT_THAT(
        [&] { fileProtection(folder).unprotect(sealed, "p"); },
        ThrowsMessage<std::runtime_error>(StrEq("cannot open the sealed text: the key file " +
                                                keyFile.toStdString() + " does not hold a key")));
}

class StoredTokenTest : public ::testing::Test {
protected:
    QString keyFile() const {
        return QDir(home.dataHome()).filePath("Vantrell/Loomstead/user-data.key");
    }

    apptest::ProgramHome home;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
};

TEST_F(StoredTokenTest, TheSettingsFileHoldsOnlyTheSealedToken) {
    testsupport::LogCapture log;
    QSignalSpy spy(&preferences, &Preferences::gallerionAccessTokenChanged);
    preferences.setGallerionAccessToken(Gallerion::AccessToken(kToken));
    preferences.settings()->sync();

    ASSERT_EQ(spy.count(), 1);
    const QByteArray file = home.settingsBytes();
    EXPECT_TRUE(QSettings(home.settingsFile(), QSettings::IniFormat)
                    .value("gallerionAccessToken")
                    .toString()
                    .startsWith("protected1:file:"))
        << file.toStdString();
    EXPECT_FALSE(revealsToken(file)) << file.toStdString();
    EXPECT_FALSE(revealsToken(log.text().c_str()));
    // No keyring answers here: the key is in the data folder, owner-only.
    EXPECT_EQ(modeOf(keyFile()), 0600);
    EXPECT_TRUE(log.contains("No desktop keyring answers"));

    // Another part of the program reads it back, and so does a later run.
    EXPECT_EQ(preferences.gallerionAccessToken().bytes(), kToken);
    Preferences later(Vantrell::Version(2, 4, 1, 43), nullptr);
    EXPECT_EQ(later.gallerionAccessToken().bytes(), kToken);

    preferences.setGallerionAccessToken(Gallerion::AccessToken());
    preferences.settings()->sync();
    EXPECT_FALSE(home.settingsBytes().contains("gallerionAccessToken"));
    EXPECT_FALSE(preferences.gallerionAccessToken().isValid());
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(StoredTokenTest, APlainStoredTokenIsStillRead) {
    preferences.settings()->setValue("gallerionAccessToken", QString::fromLatin1(kToken));
    EXPECT_EQ(preferences.gallerionAccessToken().bytes(), kToken);
}

TEST_F(StoredTokenTest, ATokenThatDoesNotOpenReadsAsEmptyWithAnErrorLine) {
    preferences.setGallerionAccessToken(Gallerion::AccessToken(kToken));
    // The key is lost (a new account, a restored backup...).
    ASSERT_TRUE(QFile::remove(keyFile()));
    platform::FileKeyStore(QFileInfo(keyFile()).absolutePath()).key(true);

    testsupport::LogCapture log;
    Preferences later(Vantrell::Version(2, 4, 1, 43), nullptr);
    EXPECT_FALSE(later.gallerionAccessToken().isValid());
    const std::vector<std::string> errors =
        log.messagesContaining("Cannot read the stored sharing-service access token: ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(log.entries().back().severity, brindlex::Log::ERROR);
    EXPECT_FALSE(revealsToken(log.text().c_str())) << log.text();
}

}  // namespace
