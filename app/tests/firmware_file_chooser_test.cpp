// Choosing a firmware package file: the dialog asked, the package read, and
// what the user is told when the file is no package.
#include "firmware/firmware_file_chooser.h"

#include <gallerion_standin/catalogue.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>
#include <testsupport/temp_dir.h>

#include <json/value.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testsupport::qt::ModalAnswerer;
using testsupport::qt::ScriptedFileDialogs;

class BrowseForFirmwareTest : public ::testing::Test {
protected:
    QString path(const std::string& name) const {
        return QString::fromStdString(folder.filePath(name));
    }
    // Chooses the file (or cancels) and returns what the chooser gave.
    std::optional<Vantrell::FirmwareFileChooserResult> choose(const QString& chosen) {
        // A null QString stands for cancelling. The answer is scripted first, because
        // browseForFirmware returns only once its dialog is answered.
        if (chosen.isNull()) {
            dialogs.cancel();
        } else {
            dialogs.choose(chosen);
        }
        return Vantrell::browseForFirmware(&parent, path("start"));
    }

    testsupport::LogCapture log;
    testsupport::TempDir folder{"firmware-files"};
    QWidget parent;
    ScriptedFileDialogs dialogs;
};

TEST_F(BrowseForFirmwareTest, AsksForAPackageFileAndReadsTheChosenOne) {
    Json::Value manifest(Json::objectValue);
    manifest["description"] = "notes";
    manifest["product"] = "Scanner";
    // The device list may be empty; the package is still expected to load.
    manifest["supported_machines"] = Json::Value(Json::arrayValue);
    manifest["version"] = Json::Value(Json::arrayValue);
    manifest["version"].append(2);
    manifest["format"] = 0;
    // The length 8 keeps the leading zero byte, at which a conversion from plain text would stop
    // at once and leave the image empty.
    const std::string image("\x00:1000\r\n", 8);
    gallerion_standin::writePackageFile(folder.filePath("scanner.vtfw"), manifest, image);

    const auto result = choose(path("scanner.vtfw"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->path, path("scanner.vtfw"));
    EXPECT_EQ(result->package.hexData(), image);
    // The version array [2] has one number, so the name ends in "2" with no dot.
    EXPECT_EQ(result->package.displayName(), "Scanner 2");

    ASSERT_EQ(dialogs.calls().size(), 1u);
    const testsupport::qt::FileDialogCall& call = dialogs.calls()[0];
    EXPECT_EQ(call.kind, testsupport::qt::FileDialogCall::Open);
    EXPECT_EQ(call.title, "Choose a firmware package");
    EXPECT_EQ(call.start, path("start"));
    EXPECT_EQ(call.filters, "Vantrell Firmware (*.vtfw)");
}

TEST_F(BrowseForFirmwareTest, GivesNothingWhenTheUserCancels) {
    EXPECT_FALSE(choose(QString()).has_value());
    // The scripted cancel was used up, so the dialog was really asked; cancelling is no error and
    // logs nothing.
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(log.entries().empty()) << log.text();
}

TEST_F(BrowseForFirmwareTest, ReportsFilesThatAreNoPackage) {
    // Eight bytes of text can be read but are no package; missing.vtfw is never written, so
    // opening it already fails. The user sees the same message for both, and only the log tells
    // them apart.
    folder.write("short.vtfw", "12345678");
    const struct {
        const char* file;
        const char* logged;
    } cases[] = {
        {"short.vtfw", "FirmwarePackage: invalid pointer"},
        {"missing.vtfw", "File open failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts with an empty log, so that the first entry below is its own.
        log.clear();
        // Must be in place before choose is called, which does not return until the message box is
        // closed.
        ModalAnswerer answerer;
        answerer.pressCaption("&OK");
        EXPECT_FALSE(choose(path(c.file)).has_value());
        ASSERT_EQ(answerer.shown().size(), 1u);
        EXPECT_EQ(answerer.last().title, "An error occurred while loading the firmware package");
        EXPECT_EQ(answerer.last().text, "The file may be invalid.");
        // The reason first, then what the message box itself logs.
        ASSERT_FALSE(log.entries().empty());
        EXPECT_EQ(log.entries()[0].severity, brindlex::Log::ERROR);
        EXPECT_EQ(log.entries()[0].message, c.logged);
    }
}

}  // namespace
