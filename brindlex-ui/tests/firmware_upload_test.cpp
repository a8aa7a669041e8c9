#include <testsupport/qt/modal_answerer.h>
#include <testsupport/scoped_home.h>
#include "machine_dialog_support.h"
#include "service_fixture.h"

#include <brindlex-ui/firmware_upload/firmware_upload_dialog.h>

#include <standin/answer.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using machines::button;
using machines::label;

// Given to every port in bench(). The version lookup and the download must send it back as
// product_id.
constexpr int kProductId = 0x1234;

// Gives the printer a catalogue name that differs from its own, such as "catalogue_Bench" for
// "Bench". That lets the tests tell which of the two names a request carries.
Json::Value uploadable(const std::string& name, const char* type, const char* port) {
    Json::Value p = machines::printer(name, type, 1, port);
    p["machineNames"] = Json::Value(Json::arrayValue);
    p["machineNames"].append("catalogue_" + name);
    return p;
}

// Printers of the families with and without a reset button, and one of a
// model nobody knows. The firmware catalogue knows every printer's machine
// name.
standin::Scenario bench() {
    standin::Scenario s;
    const struct {
        const char* name;
        const char* type;
        const char* port;
    } printers[] = {
        {"Bench", "The Corvela 2X", "COM1"},
        {"Classic", "The Corvela Single", "COM2"},
        {"Old Quintor", "Quintor Single, Feedwise Mk6 or Mk7", "COM3"},
        {"Two", "The Corvela 2", "COM4"},
        {"Mystery", "Mystery Machine", "COM5"},
    };
    // A printer and its port are added as a pair that shares the port name, and the product id is
    // handed over with the port.
    for (const auto& p : printers) {
        s.printers.append(uploadable(p.name, p.type, p.port));
        s.ports.append(machines::port(p.port, p.name, kProductId));
    }
    return s;
}

// With times at 1 the error is used up by one request. The retry test depends on this, since its
// second upload has to succeed.
standin::Answer errorAnswer(const char* name, const char* message, int times = -1) {
    standin::Answer answer;
    answer.kind = standin::Answer::Kind::Error;
    answer.errorName = name;
    answer.message = message;
    answer.times = times;
    return answer;
}

standin::Answer resultAnswer(const Json::Value& result) {
    standin::Answer answer;
    answer.kind = standin::Answer::Kind::Result;
    answer.result = result;
    return answer;
}

class FirmwareUploadTest : public testing::Test {
protected:
    // Members are built before the constructor body runs, so the service already exists when the
    // connection is made.
    FirmwareUploadTest() { fixture.connect(); }

    // Opens the dialog for the named printer and hands its ownership to the caller. The check on
    // the printer can't be an ASSERT, because those need a function that returns void. With an
    // unknown name the test is marked as failed and the dialog opens in its "No Printer" state.
    std::unique_ptr<brindlex::ui::FirmwareUploadDialog> open(const std::string& machine) {
        brindlex::Printer* printer =
            fixture.service->printerFromKey(brindlex::MachineName(machine));
        EXPECT_NE(printer, nullptr) << machine;
        auto dialog =
            std::make_unique<brindlex::ui::FirmwareUploadDialog>(*fixture.service, printer);
        // isVisible() is false for the children of a window that was never shown, so the page
        // checks depend on this call.
        dialog->show();
        return dialog;
    }

    std::vector<Json::Value> requests(const char* method) {
        return machines::requests(fixture.server, method);
    }

    // Declared before the service fixture, so it is set up first and, as members are destroyed in
    // reverse order, taken down last.
    testsupport::ScopedHome home;
    test::ServiceFixture fixture{bench()};
};

// Widgets are found by object name, so the strings used here and in the tests have to match the
// names set in the dialog.
QComboBox* versions(QWidget* dialog) {
    return dialog->findChild<QComboBox*>(QStringLiteral("versionList"));
}
QPushButton* named(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}
// Returns the texts in display order. A box without entries gives an empty vector, which differs
// from one blank entry.
std::vector<std::string> items(QComboBox* box) {
    std::vector<std::string> texts;
    for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
    return texts;
}

TEST_F(FirmwareUploadTest, WithoutAPrinterNothingIsOffered) {
    brindlex::ui::FirmwareUploadDialog dialog(*fixture.service, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Upload Firmware");
    EXPECT_EQ(label(&dialog, "botLabel")->text(), "No Printer");
    // One blank entry is expected, not an empty box.
    EXPECT_EQ(items(versions(&dialog)), std::vector<std::string>{""});
    EXPECT_FALSE(versions(&dialog)->isEnabled());
    EXPECT_FALSE(named(&dialog, "nextButton")->isEnabled());
    // Without a printer there is nothing to look up, so the service must not be asked.
    EXPECT_TRUE(requests("getuploadablemachines").empty());
}

TEST_F(FirmwareUploadTest, ChooseDownloadAndUploadToTheEnd) {
    auto dialog = open("Bench");
    EXPECT_EQ(dialog->windowTitle(), "Upload Firmware - The Corvela 2X");
    EXPECT_EQ(label(dialog.get(), "botLabel")->text(), "The Corvela 2X");
    EXPECT_EQ(label(dialog.get(), "currentVersionLabel")->text(), "7.5");
    // Ascending, the highest selected, one sentence per line.
    EXPECT_EQ(items(versions(dialog.get())), (std::vector<std::string>{"7.2", "7.5", "7.6"}));
    // Index 2 of 7.2, 7.5 and 7.6 is the highest version, although the printer currently runs 7.5.
    EXPECT_EQ(versions(dialog.get())->currentIndex(), 2);
    EXPECT_EQ(label(dialog.get(), "descriptionLabel")->text(), "Newest release.\nQuieter moves.");
    versions(dialog.get())->setCurrentIndex(1);
    EXPECT_EQ(label(dialog.get(), "descriptionLabel")->text(),
              "Stable release.\nFaster heating.\nBetter first layers.");
    // Goes back to 7.6, which the download request below must then carry.
    versions(dialog.get())->setCurrentIndex(2);
    const std::vector<Json::Value> lookups = requests("getmachineversions");
    // One lookup serves all the selection changes above, so the descriptions come from the answer
    // already received. It has to be fatal, because the next lines read element 0.
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0]["machine_name"].asString(), "catalogue_Bench");
    EXPECT_EQ(lookups[0]["product_id"].asInt(), kProductId);

    named(dialog.get(), "nextButton")->click();
    const std::vector<Json::Value> downloads = requests("downloadfirmware");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]["machine_name"].asString(), "catalogue_Bench");
    EXPECT_EQ(downloads[0]["product_id"].asInt(), kProductId);
    EXPECT_EQ(downloads[0]["version"].asString(), "7.6");
    EXPECT_TRUE(label(dialog.get(), "downloadLabel")->isVisible());
    EXPECT_EQ(label(dialog.get(), "downloadLabel")->text(),
              "Ready to upload firmware.\n \nClick the Upload button to start the process.");
    // click() does nothing on a disabled button, so going on would only produce misleading
    // failures further down.
    ASSERT_TRUE(named(dialog.get(), "uploadButton")->isEnabled());

    named(dialog.get(), "uploadButton")->click();
    const std::vector<Json::Value> uploads = requests("uploadfirmware");
    ASSERT_EQ(uploads.size(), 1u);
    // The upload addresses the printer by its own name, while the lookup and the download used the
    // catalogue name.
    EXPECT_EQ(uploads[0]["machine_name"].asString(), "Bench");
    const std::string path = uploads[0]["firmware_path"].asString();
    // Compares the file name alone, since the folder depends on where the test runs. A path
    // without a slash would be compared whole, because npos + 1 wraps to 0.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "catalogue_Bench-7.6.hex");
    EXPECT_EQ(label(dialog.get(), "uploadLabel")->text(), "Firmware upload successful");
    QPushButton* finish = named(dialog.get(), "finishButton");
    EXPECT_EQ(finish->text(), "&OK");
    EXPECT_TRUE(finish->isEnabled());
    EXPECT_FALSE(named(dialog.get(), "uploadCancelButton")->isVisible());

    finish->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    // The same button restarts the download when it reads "&Retry", so the count shows that "&OK"
    // only closes the dialog.
    EXPECT_EQ(requests("downloadfirmware").size(), 1u);
}

TEST_F(FirmwareUploadTest, TheDownloadPageSaysWhetherToPressTheResetButton) {
    const std::string pressReset =
        "Ready to upload firmware.\n \nPress the reset button on the back of your Vantrell "
        "immediately after clicking\nUpload. Note that the correct timing for pressing the reset "
        "button may vary from\ncomputer to computer.";
    const std::string click =
        "Ready to upload firmware.\n \nClick the Upload button to start the process.";
    // The first two models need the reset button pressed and the third doesn't. For the unknown
    // model that question itself fails, which shows as a failed download and keeps the upload
    // blocked.
    const struct {
        const char* machine;
        std::string text;
        bool uploadEnabled;
    } cases[] = {
        {"Classic", pressReset, true},
        {"Old Quintor", pressReset, true},
        {"Two", click, true},
        {"Mystery", "Download failed\n\nhasResetButton failed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        auto dialog = open(c.machine);
        named(dialog.get(), "nextButton")->click();
        EXPECT_EQ(label(dialog.get(), "downloadLabel")->text().toStdString(), c.text);
        EXPECT_EQ(named(dialog.get(), "uploadButton")->isEnabled(), c.uploadEnabled);
    }
}

TEST_F(FirmwareUploadTest, RefusedVersionLookupsShowTheirMessage) {
    Json::Value empty(Json::arrayValue);
    Json::Value stranger(Json::arrayValue);
    stranger.append("someone_else");
    // The first three rows fail while finding the printer in the catalogue, the last two while
    // asking for its versions. In the "stranger" row the service answers properly, but its list
    // lacks "catalogue_Bench". Only the connection error also opens a message box.
    const struct {
        const char* method;
        standin::Answer answer;
        const char* shown;
        bool noInternetBox;
    } cases[] = {
        {"getuploadablemachines",
         errorAnswer("URLError", "<urlopen error [Errno -2] Name or service not known>"),
         "Unable to connect to internet", true},
        {"getuploadablemachines", errorAnswer("CatalogueError", "catalogue broken"),
         "Error: catalogue broken", false},
        {"getuploadablemachines", resultAnswer(stranger), "No Firmware Found", false},
        {"getmachineversions", resultAnswer(empty), "No Versions Found", false},
        {"getmachineversions", errorAnswer("UnknownMachineError", "no such machine"),
         "Error: no such machine", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // An answer left from an earlier row would still refuse getuploadablemachines, and the
        // last two rows would never get as far as getmachineversions.
        fixture.server.clearAnswers();
        fixture.server.setAnswer(c.method, c.answer);
        testsupport::qt::ModalAnswerer seen;
        // Has to be arranged before the dialog opens. The box is modal and appears during open(),
        // which can't return until a button is pressed.
        if (c.noInternetBox) seen.pressCaption("&OK");
        auto dialog = open("Bench");
        // The message takes the place of the versions as the sole entry of the disabled box.
        EXPECT_EQ(items(versions(dialog.get())), std::vector<std::string>{c.shown});
        EXPECT_FALSE(versions(dialog.get())->isEnabled());
        EXPECT_FALSE(named(dialog.get(), "nextButton")->isEnabled());
        // Also proves the opposite for the other rows: their error stays inside the dialog.
        EXPECT_EQ(seen.shown().size(), c.noInternetBox ? 1u : 0u);
        if (c.noInternetBox) {
            EXPECT_EQ(seen.last().title, "Firmware upload failed");
            EXPECT_EQ(seen.last().text, "Unable to connect to the download site.");
        }
    }
}

TEST_F(FirmwareUploadTest, ARefusedDownloadShowsTheServicesError) {
    standin::Answer answer = errorAnswer("DownloadError", "download failed");
    answer.extraData["error"]["reason"] = "disk full";
    fixture.server.setAnswer("downloadfirmware", answer);
    auto dialog = open("Bench");
    named(dialog.get(), "nextButton")->click();
    const QString text = label(dialog.get(), "downloadLabel")->text();
    EXPECT_TRUE(text.startsWith("Download failed:\n")) << text.toStdString();
    // The service's extra error data is shown as formatted JSON, hence the spaces around the
    // colon. Only this part is compared, not the layout around it.
    EXPECT_TRUE(text.contains("\"reason\" : \"disk full\"")) << text.toStdString();
    EXPECT_FALSE(named(dialog.get(), "uploadButton")->isEnabled());
}

TEST_F(FirmwareUploadTest, AFailedUploadOffersRetryWhichDownloadsTheSameVersionAgain) {
    const struct {
        const char* error;
        const char* shown;
    } cases[] = {
        {"PrinterThreadNotIdleError", "Upload failed:\nCannot upload firmware while printing"},
        {"FirmwareFileNotFoundError", "Upload failed:\nUnknown error from brindlex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // The server outlives each round, so the counts of 2 below hold only if the requests of
        // the previous round are dropped.
        fixture.server.clearRequests();
        fixture.server.setAnswer("uploadfirmware", errorAnswer(c.error, "refused", 1));
        auto dialog = open("Bench");
        // Picks 7.5 and not the preselected 7.6, so a retry that fell back to the default would
        // show in the second download.
        versions(dialog.get())->setCurrentIndex(1);
        named(dialog.get(), "nextButton")->click();
        named(dialog.get(), "uploadButton")->click();
        QPushButton* finish = named(dialog.get(), "finishButton");
        // The first error has a message of its own and the second gets the general one. The
        // service's own text, "refused", appears in neither.
        EXPECT_EQ(label(dialog.get(), "uploadLabel")->text(), c.shown);
        EXPECT_EQ(finish->text(), "&Retry");
        EXPECT_TRUE(finish->isEnabled());
        EXPECT_TRUE(named(dialog.get(), "uploadCancelButton")->isVisible());

        finish->click();
        EXPECT_TRUE(label(dialog.get(), "downloadLabel")->isVisible());
        std::vector<Json::Value> downloads = requests("downloadfirmware");
        ASSERT_EQ(downloads.size(), 2u);
        // Retry goes back to the download page and fetches again at once, without a new choice of
        // version.
        EXPECT_EQ(downloads[1]["version"].asString(), "7.5");

        named(dialog.get(), "uploadButton")->click();
        EXPECT_EQ(label(dialog.get(), "uploadLabel")->text(), "Firmware upload successful");
        EXPECT_EQ(finish->text(), "&OK");
        // This is the button that read "&Retry" before. It now accepts the dialog, and the counts
        // below show that no third download follows.
        finish->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(requests("downloadfirmware").size(), 2u);
        EXPECT_EQ(requests("uploadfirmware").size(), 2u);
    }
}

TEST_F(FirmwareUploadTest, EveryCancelRejects) {
    for (const char* cancel : {"selectionCancelButton", "downloadCancelButton"}) {
        SCOPED_TRACE(cancel);
        auto dialog = open("Bench");
        // The download page has to be reached first, since its cancel button belongs to the second
        // step.
        if (std::string(cancel) == "downloadCancelButton") {
            named(dialog.get(), "nextButton")->click();
        }
        named(dialog.get(), cancel)->click();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        // result() is already Rejected on a dialog that was never finished, as both are 0, so this
        // line is what proves that the click closed it.
        EXPECT_FALSE(dialog->isVisible());
    }
}

}  // namespace
