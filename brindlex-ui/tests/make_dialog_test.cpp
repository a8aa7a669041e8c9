// The make dialogs' common part: the settings keys, the 30-character rule of
// the printers' displays, the modes and the make and export flows, against
// the stand-in of the service.
#include "make_dialog_support.h"

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>
#include <testsupport/qt/wait.h>

#include <brindlex-ui/make_dialog/length_validator.h>
#include <brindlex-ui/make_dialog/make_gcode_dialog.h>
#include <brindlex-ui/make_dialog/make_zaziv_dialog.h>
#include <brindlex-ui/make_dialog/setting.h>
#include <brindlex-ui/widgets/machine_combo_box.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using brindlex::MakeDialog;
using brindlex::MakeZazivDialog;
using brindlex::SlicerConfiguration;
using testsupport::parseJson;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::ScriptedFileDialogs;

// The keys in the order of the combo box, so comparisons cover the sorting too.
QStringList machineNames(MakeDialog* dialog) {
    QStringList names;
    for (brindlex::Printer* p : dialog->machineComboBox()->machines()) {
        names << QString::fromStdString(p->key().name());
    }
    return names;
}

// The raw text, with the ampersand that marks the shortcut key.
QString machineLabel(MakeDialog* dialog) {
    return dialog->findChild<QLabel*>(QStringLiteral("machineLabel"))->text();
}

// A colour is a list of three or four numbers. Without a fourth, or with one that is not a number,
// the alpha is 255; an unreadable red, green or blue, a list that is too short or a value that is
// no list gives the fallback as a whole.
TEST(SettingTest, ColourListsReadAsThePreferencesWriteThem) {
    testsupport::TempDir folder;
    QSettings store(QString::fromStdString(folder.filePath("s.ini")), QSettings::IniFormat);
    const brindlex::Setting colour(&store, "colour");
    // Unlike every stored colour below, in its alpha as well, so a fallback cannot pass for a
    // colour that was read.
    const QColor fallback(1, 2, 3, 4);
    struct Case {
        QVariant stored;  // invalid: nothing stored
        QColor expected;
    };
    const Case cases[] = {
        {QStringList{"235", "235", "235"}, QColor(235, 235, 235, 255)},
        {QStringList{"192", "30", "52", "128"}, QColor(192, 30, 52, 128)},
        {QStringList{"192", "30", "52", "half"}, QColor(192, 30, 52, 255)},
        {QStringList{"192", "thirty", "52", "255"}, fallback},
        {QStringList{"192", "30"}, fallback},
        {QVariant(), fallback},
        {QVariant(QColor(10, 20, 30)), fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStringList().join(",").toStdString());
        // Without this the case with nothing stored would read the value of the case before it.
        store.remove("colour");
        if (c.stored.isValid()) colour.write(c.stored);
        EXPECT_EQ(colour.readColor(fallback), c.expected);
    }

    const brindlex::Setting material(&store, "make_dialog/left_material");
    material.writeMaterial(Vantrell::materialHIPS);
    EXPECT_EQ(store.value("make_dialog/left_material").toString(), "HIPS");
    // The fallback stands in for a missing key only. "HIPS" is present but no number, so it reads
    // as 0, while the key "none" gives the 7.
    EXPECT_EQ(material.readInt(7), 0);  // not a number
    EXPECT_EQ(brindlex::Setting(&store, "none").readInt(7), 7);

    // Turns the outcome into a string, so a constructor that fails to throw shows as "(no error)"
    // in the comparison instead of passing unnoticed. Only logic errors are caught; another
    // exception fails the test.
    auto error = [](auto make) {
        try {
            make();
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(error([] { brindlex::Setting(nullptr, "a"); }), "Setting: null QSettings");
    EXPECT_EQ(error([&] { brindlex::Setting(&store, ""); }), "Setting: empty key");
}

// A firmware file name may have 30 characters with its suffix. A longer one is replaced by its
// base name, cut to what the suffix leaves (30 - 4 = 26), and the user is asked whether to take
// that name.
TEST(LengthValidatorTest, LongFirmwareFileNamesAreOfferedShortened) {
    const QString folder = "/exports";
    struct Case {
        const char* name;
        int answer;  // code pressed in the question; -1: no question
        brindlex::FileChooserValidator::Action action;
        const char* offered;  // the short name, also the returned path's name
    };
    using Action = brindlex::FileChooserValidator::Action;
    // Code 1 accepts the short name and code 0 goes back to the chooser. "widget.with more words
    // in it ok.s3g" has 35 characters; its base name is "widget", so nothing needs cutting and
    // "widget.s3g" is offered.
    const Case cases[] = {
        // 39 + 4 = 43 characters: the first 26 and ".x3g".
        {"abcdefghijklmnopqrstuvwxyz0123456789ABC.x3g", 1, Action::AcceptReplacement,
         "abcdefghijklmnopqrstuvwxyz.x3g"},
        {"abcdefghijklmnopqrstuvwxyz0123456789ABC.x3g", 0, Action::AskAgain,
         "abcdefghijklmnopqrstuvwxyz.x3g"},
        // The base name ends at the first dot.
        {"widget.with more words in it ok.s3g", 1, Action::AcceptReplacement, "widget.s3g"},
        // Letter case does not matter, and the suffix keeps its own.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.X3G", 1, Action::AcceptReplacement,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ.X3G"},
        // 30 characters pass, and so does G-code of any length.
        {"abcdefghijklmnopqrstuvwxyz.x3g", -1, Action::AcceptChosen, ""},
        {"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH.gcode", -1, Action::AcceptChosen, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " answered " + std::to_string(c.answer));
        ModalAnswerer answerer;
        // The answer has to be in place before validate() runs, since the question is modal and
        // would wait for someone to press a button.
        if (c.answer >= 0) answerer.pressCode(c.answer);
        brindlex::LengthValidator validator;
        const auto result = validator.validate(folder + "/" + c.name, nullptr);
        EXPECT_EQ(result.action, c.action);
        if (c.answer >= 0) {
            // Both answers return the shortened path; the action alone tells them apart.
            EXPECT_EQ(result.path, folder + "/" + c.offered);
            ASSERT_EQ(answerer.shown().size(), 1u);
            EXPECT_TRUE(answerer.last().text.contains(QString("\"%1\"").arg(c.offered)))
                << answerer.last().text.toStdString();
        } else {
            // A name accepted as chosen comes back without a path, so a caller has to keep the one
            // it passed in.
            EXPECT_TRUE(result.path.isEmpty());
            EXPECT_TRUE(answerer.shown().empty());
        }
        EXPECT_EQ(answerer.pending(), 0);
    }
}

class MakeDialogTest : public makes::MakeTest {
protected:
    // A null machine opens the dialog without a given printer. The name is looked up in the
    // connected service, and show() records the dialog, so tests need not delete it.
    MakeZazivDialog* open(const char* machine, bool quorArchetypes = false) {
        return show(new MakeZazivDialog(*fixture.service, input, SlicerConfiguration::RIGHT,
                                        &settings, machine ? printer(machine) : nullptr,
                                        folder.path().c_str(), quorArchetypes));
    }
};

// The kind of machine given decides the mode a dialog starts in: a printer that can print means
// make, an archetype means export. Main button, label and machine list then follow the mode.
TEST_F(MakeDialogTest, ModesFollowTheMachinesThatCanPrint) {
    MakeZazivDialog* dialog = open("Dual");
    EXPECT_TRUE(dialog->makeItNowButton()->isChecked());
    EXPECT_TRUE(dialog->makeItNowButton()->isEnabled());
    EXPECT_EQ(dialog->mainButton()->text(), "Make It!");
    EXPECT_EQ(machineLabel(dialog), "Mak&e With:");
    // While making, the archetypes of the scenario are not listed.
    EXPECT_EQ(machineNames(dialog), (QStringList{"Dual", "Single"}));
    EXPECT_EQ(dialog->windowTitle(), " ");

    // Export offers the printers' models too.
    dialog->exportToFileButton()->setChecked(true);
    settle();
    EXPECT_EQ(dialog->mainButton()->text(), "Export!");
    EXPECT_EQ(machineLabel(dialog), "&Export For:");
    EXPECT_TRUE(dialog->machineComboBox()->archetypesEnabled());

    // An archetype given preselects export.
    MakeZazivDialog* forModel = open("corvela_2");
    // The first dialog is still open in export mode, so this also shows that the second takes its
    // mode from its own machine.
    EXPECT_TRUE(forModel->exportToFileButton()->isChecked());
    EXPECT_EQ(forModel->machineComboBox()->machine(), printer("corvela_2"));
}

class NoPrinterTest : public makes::MakeTest {
protected:
    // The client is connected here all the same; what is missing is a machine that can print.
    NoPrinterTest() : MakeTest(makes::archetypesOnly()) {}
};

TEST_F(NoPrinterTest, OnlyExportIsOfferedUntilAPrinterConnects) {
    auto* dialog = show(new MakeZazivDialog(*fixture.service, input, SlicerConfiguration::RIGHT,
                                            &settings, nullptr, folder.path().c_str(), false));
    EXPECT_FALSE(dialog->makeItNowButton()->isEnabled());
    EXPECT_TRUE(dialog->exportToFileButton()->isChecked());
    EXPECT_EQ(dialog->mainButton()->text(), "Export!");
    EXPECT_TRUE(dialog->machineComboBox()->archetypesEnabled());
    EXPECT_FALSE(dialog->machineComboBox()->machines().isEmpty());

    // The record of "Dual", which this scenario lacks, sent as if the printer had just been
    // plugged in.
    Json::Value late = makes::scenario().printers[0];
    fixture.server.notify("printeradded", late);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return dialog->makeItNowButton()->isEnabled(); }));
    // The new printer makes the other mode available but does not switch to it, so a user who is
    // exporting is not disturbed.
    EXPECT_TRUE(dialog->exportToFileButton()->isChecked());
}

TEST_F(MakeDialogTest, ExportAsksForThePathStartingWhereTheLastExportWent) {
    testsupport::LogCapture log;
    MakeZazivDialog* dialog = open("Dual");
    dialog->exportToFileButton()->setChecked(true);
    settle();
    ScriptedFileDialogs files;
    // Queued before the press, because the file dialog opens while the click is being handled.
    files.cancel();
    press(dialog);
    // Nothing sent, nothing stored, the dialog stays.
    EXPECT_TRUE(requests("print_to_file").empty());
    EXPECT_TRUE(storedKeys().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(files.calls().size(), 1u);
    EXPECT_EQ(files.calls()[0].title, "Export");
    // With no export stored yet, the start is the folder handed to the dialog plus the input's
    // name without its suffix: "cube.zaziv" gives "cube".
    EXPECT_EQ(files.calls()[0].start, QString::fromStdString(folder.filePath("cube")));
    EXPECT_EQ(files.calls()[0].filters,
              "X3G, SD print for firmware 7.0 or later (*.x3g);;"
              "S3G, SD print for firmware earlier than 7.0 (*.s3g);;"
              "GCode, slice only (*.gcode)");
    EXPECT_EQ(files.calls()[0].selectedFilter, "X3G, SD print for firmware 7.0 or later (*.x3g)");

    // A folder other than the dialog's own, so the stored one can be told from the default.
    testsupport::TempDir elsewhere;
    const QString path = QString::fromStdString(elsewhere.filePath("part.s3g"));
    files.choose(path, "S3G, SD print for firmware earlier than 7.0 (*.s3g)");
    // An accepted dialog deletes itself, which leaves the plain pointer dangling; the guard turns
    // null at that moment and is what the wait looks at.
    QPointer<MakeZazivDialog> guard(dialog);
    press(dialog);
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return guard.isNull(); }));  // accepted
    EXPECT_EQ(settings.value("make_dialog/lastExportDir").toString(),
              QString::fromStdString(elsewhere.path()));
    EXPECT_EQ(settings.value("make_dialog/exportFilterString").toString(),
              "S3G, SD print for firmware earlier than 7.0 (*.s3g)");
    // Export goes for the printer's model.
    EXPECT_EQ(settings.value("make_dialog/printer").toString(), "corvela_2x");
    EXPECT_EQ(onlyRequest("print_to_file")["file_type"].asString(), "s3g");

    // The next export starts there, with that filter.
    MakeZazivDialog* next = open("Dual");
    next->exportToFileButton()->setChecked(true);
    settle();
    files.cancel();
    press(next);
    // Only the folder is remembered. The name comes from the input again, so the start is "cube"
    // in the other folder and not "part.s3g".
    EXPECT_EQ(files.calls().back().start, QString::fromStdString(elsewhere.filePath("cube")));
    EXPECT_EQ(files.calls().back().selectedFilter,
              "S3G, SD print for firmware earlier than 7.0 (*.s3g)");
}

TEST_F(MakeDialogTest, ExportTypesFollowTheSuffixInAnyCase) {
    // The G-code export asks for start and end G-code to be added to a
    // thing file (it has none), the other exports pass the file's own flag.
    struct Case {
        const char* name;
        const char* filter;
        const char* method;
        const char* fileType;  // null: none sent
        bool hasStartEnd;
    };
    // The type sent is in lower case whatever the suffix looks like: "b.X3G" sends "x3g". G-code
    // goes through another method, "slice", which carries no file type.
    const Case cases[] = {
        {"a.x3g", "X3G, SD print for firmware 7.0 or later (*.x3g)", "print_to_file", "x3g", false},
        {"b.X3G", "X3G, SD print for firmware 7.0 or later (*.x3g)", "print_to_file", "x3g", false},
        {"c.S3G", "S3G, SD print for firmware earlier than 7.0 (*.s3g)", "print_to_file", "s3g",
         false},
        {"d.gcode", "GCode, slice only (*.gcode)", "slice", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // onlyRequest() would otherwise count the exports of earlier cases as well.
        fixture.server.clearRequests();
        MakeZazivDialog* dialog = open("Dual");
        dialog->exportToFileButton()->setChecked(true);
        settle();
        ScriptedFileDialogs files;
        // No answer is scripted: the answerer is here to show that an export which works opens no
        // message box.
        ModalAnswerer answerer;
        const QString path = QString::fromStdString(folder.filePath(c.name));
        files.choose(path, c.filter);
        press(dialog);
        const Json::Value sent = onlyRequest(c.method);
        if (c.fileType) {
            EXPECT_EQ(sent["file_type"].asString(), c.fileType);
        } else {
            EXPECT_FALSE(sent.isMember("file_type"));
        }
        EXPECT_EQ(sent["has_start_end"].asBool(), c.hasStartEnd);
        EXPECT_TRUE(answerer.shown().empty());
        // The service never writes to the user's path.
        EXPECT_NE(QString::fromStdString(sent["output_file"].asString()), path);
        // Folder and file name are checked apart: the folder differs from the chosen one, while
        // the name, with its letter case, is kept.
        EXPECT_EQ(QFileInfo(QString::fromStdString(sent["output_file"].asString())).fileName(),
                  c.name);
    }
}

TEST_F(MakeDialogTest, TheServicesRefusalsAreShownAndTheDialogStays) {
    struct Case {
        const char* errorName;
        const char* heading;
    };
    // A busy printer has a heading of its own; an error name the dialog does not know gets the
    // general one.
    const Case cases[] = {
        {"PrintQueuedException", "Printer is busy"},
        {"SomethingElseError", "An error occurred in the background service."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorName);
        testsupport::LogCapture log;
        fixture.server.refuse("print", c.errorName, "refused by the test");
        MakeZazivDialog* dialog = open("Dual");
        ModalAnswerer answerer;
        // Closes the message box, which would otherwise keep the click from returning.
        answerer.pressCode(0);
        press(dialog);
        ASSERT_EQ(answerer.shown().size(), 1u);
        EXPECT_EQ(answerer.last().title, c.heading);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(log.contains("refused by the test"));
        // The closing log entry is written after a refusal too, unlike in the case of a missing
        // input file, which ends before that part.
        EXPECT_TRUE(log.contains("End of make/export"));
        // Takes the refusal back, so the next case meets only its own.
        fixture.server.clearAnswers();
    }
}

TEST_F(MakeDialogTest, AGoneInputFileIsReportedAndNothingSent) {
    testsupport::LogCapture log;
    MakeZazivDialog* dialog = open("Dual");
    // Removed after the dialog has opened, so it is the press that has to notice.
    ASSERT_TRUE(QFile::remove(input));
    ModalAnswerer answerer;
    answerer.pressCode(0);
    press(dialog);
    EXPECT_EQ(answerer.last().title, "File not found");
    EXPECT_TRUE(requests("print").empty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(log.contains("Input file does not exist"));
    // The make gives up before it gets as far as the entry that a refused print still writes.
    EXPECT_FALSE(log.contains("End of make/export"));
}

TEST_F(MakeDialogTest, WithoutTheServiceNothingIsSent) {
    MakeZazivDialog* dialog = open("Dual");
    fixture.standin.stop();
    // The client learns of the lost connection some time after the stop. Pressing earlier would
    // test a request that fails, not the check for a connection.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return !fixture.service->isConnected(); }));
    ModalAnswerer answerer;
    answerer.pressCode(0);
    // press() insists on an enabled button, so it is enabled by hand to get the click through to
    // the dialog's own check.
    dialog->mainButton()->setEnabled(true);
    press(dialog);
    EXPECT_EQ(answerer.last().text, "No connection to background service");
    EXPECT_TRUE(dialog->isVisible());
}

}  // namespace
