// The make commands of an editor window, without the window: the checks
// before a make, the hand-off to the make dialogs of the host's widget
// factory, make from a file, and the report of failed jobs; with a stand-in
// of the service, a scene and its editor state and a fake host.
#include "window/make_commands.h"
#include "printer_fixtures.h"
#include "window/document_commands.h"
#include "window/make_choices.h"
#include "window_commands_fixture.h"

#include "model/machine_selection.h"
#include "model/scene_node.h"
#include "util/shortened_text.h"

#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/make_dialog/make_dialog.h>
#include <zaziv/zaziv.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>
#include <testsupport/qt/wait.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

#include <chrono>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using suite::DocumentCommands;
using suite::MakeCommands;

namespace {

using commandtest::CommandsFixture;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::ScriptedFileDialogs;
using testsupport::qt::waitUntil;

// Keeps the order of showing, so that one comparison checks how many dialogs came, which ones and
// in what order.
QStringList titles(const ModalAnswerer& answers) {
    QStringList list;
    for (const auto& shown : answers.shown()) list << shown.title;
    return list;
}

// A service with one attached single-extruder printer ("Bench", a Corvela 2)
// and the archetypes of the Corvela 2 and 2X; the machine selection has
// chosen Bench.
class MakeTest : public CommandsFixture {
protected:
    // Both command objects work on the same scene, editor state, host and window of the fixture,
    // so a part opened through documents is the one that commands makes.
    MakeTest()
        : CommandsFixture(printertest::scenario(
              {printertest::attached("Bench", printertest::kCorvela2, 1),
               printertest::archetype("corvela_2", printertest::kCorvela2, 1),
               printertest::archetype("corvela_2x", printertest::kCorvela2X, 2)})),
          documents(scene.get(), &state, &host, &window),
          commands(scene.get(), &state, connection, &host, &window) {}

    DocumentCommands documents;
    MakeCommands commands;
};

// Goes through three states in turn: an empty plate, a part without a chosen machine, and a
// stopped service. Each state has its own answerer, so the counts start from zero. The last check
// compares all dialogs directly under the window with the message boxes among them; a make dialog
// left there would raise the first number only.
TEST_F(MakeTest, RefusalsComeInOrderAndNothingIsWritten) {
    {
        ModalAnswerer answers;
        answers.pressCaption(QStringLiteral("&OK"));
        commands.showMakeDialog(false);
        EXPECT_EQ(titles(answers), QStringList({"There's nothing on the plate"}));
    }
    documents.addFile(boxFile("a.stl"));
    // Takes the chosen machine away while the service still runs, so the refusal below comes from
    // the missing selection and not from a lost connection.
    state.machineSelection()->select(nullptr);
    {
        testsupport::LogCapture log;
        ModalAnswerer answers;
        answers.pressCaption(QStringLiteral("&OK"));
        commands.showMakeDialog(false);
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.last().title, "Background Service Unavailable");
        EXPECT_TRUE(log.contains("Could not connect to printer. Aborting Make command."));
    }

    standin->stop();
    // The client notices the stop only after a while. Without the wait the two commands could
    // still find the connection counted as up.
    ASSERT_TRUE(waitUntil([&] { return !connection.isConnected(); }));
    ModalAnswerer answers;
    // One press for each of the two commands below. Their texts differ by an article, "to
    // background service" and "to the background service", so they are compared separately.
    answers.pressCaption(QStringLiteral("&OK")).pressCaption(QStringLiteral("&OK"));
    commands.showMakeDialog(false);
    commands.showPrintFileDialog();
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[0].text, "No connection to background service");
    EXPECT_EQ(answers.shown()[1].title, "Service Error");
    EXPECT_EQ(answers.shown()[1].text, "No connection to the background service.");
    // Nothing was handed on.
    EXPECT_TRUE(
        window.findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly).size() ==
        window.findChildren<brindlex::MessageBox*>(QString(), Qt::FindDirectChildrenOnly).size());
}

// Two dialogs come out of one call: first the question about the left extruder, then the make
// dialog, which the callback operates as a user would. The answers are queued in that order before
// the call, because showMakeDialog returns only when both are done.
TEST_F(MakeTest, ALeftExtruderSceneIsConvertedOnAskingAndMadeFromATemporaryThing) {
    // The second dot matters: cut at the first dot the name gives "part.zaziv", cut at the last it
    // would give "part.v2.zaziv".
    documents.openFile(boxFile("part.v2.stl"));
    scene->selectAll();
    scene->setSelectionToolheads(LEFT_TOOLHEAD);
    ASSERT_NE(state.machineSelection()->printer(), nullptr);

    // Filled inside the callback, since the dialog can be asked for its path only while it is
    // shown, and used after the call to find the file again.
    QString input;
    testsupport::LogCapture log;
    ModalAnswerer answers;
    answers.pressCode(2);  // convert
    answers.run([&](QWidget* widget) {
        auto dialog = qobject_cast<brindlex::MakeDialog*>(widget);
        // A failed ASSERT leaves only this callback, not the test, so the checks after
        // showMakeDialog run all the same.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &window);
        input = dialog->inputPath();
        dialog->makeItNowButton()->setChecked(true);
        // Qt ignores click() on a disabled button, so clicking before the dialog has enabled it
        // would start nothing.
        ASSERT_TRUE(waitUntil([&] { return dialog->mainButton()->isEnabled(); }));
        dialog->mainButton()->click();
    });
    commands.showMakeDialog(false);
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[0].title, "This Zaziv is set to use the left extruder");
    EXPECT_TRUE(log.contains("Fixing print"));
    // The conversion is an ordinary undo step of the scene, so it changes the user's document and
    // not just the copy that is made.
    EXPECT_EQ(scene->undoNames().last(), "Set all objects to right extruder");
    EXPECT_EQ(scene->partsRoot()->children().first()->toolhead(), RIGHT_TOOLHEAD);

    // The scene went to the service as a thing named after the document up to
    // its first dot, in a folder of its own, never the document's.
    EXPECT_EQ(QFileInfo(input).fileName(), "part.zaziv");
    EXPECT_TRUE(QFileInfo(input).absolutePath().startsWith(QDir::tempPath()));
    const standin::RequestRecord print = (*standin)->waitForRequest("print");
    EXPECT_EQ(print.params["input_file"].asString(), input.toStdString());
    LibZaziv::Zaziv made;
    // The service is given a path and not the contents, so the file must outlive the dialog.
    // Reading it back also shows that the conversion came before the writing: "plastic A" is the
    // construction of the right extruder, as the table in the MakeChoices test has it.
    made.read(input.toStdString());
    EXPECT_EQ(made.construction_names(), std::set<std::string>({"plastic A"}));
    EXPECT_FALSE(window.isWindowModified() && state.hasSaveLocation());
}

TEST_F(MakeTest, CancellingTheExtruderQuestionMakesNothing) {
    documents.openFile(boxFile("part.stl"));
    scene->selectAll();
    scene->setSelectionToolheads(LEFT_TOOLHEAD);
    // Taken after the toolheads were set, so that a step left by that change is part of the
    // comparison and only steps of the make itself would show.
    const QStringList undoBefore = scene->undoNames();
    testsupport::LogCapture log;
    ModalAnswerer answers;
    answers.pressCode(0);  // cancel
    commands.showMakeDialog(false);
    // One dialog means that the question was the end of it and no make dialog followed.
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().title, "This Zaziv is set to use the left extruder");
    EXPECT_TRUE(log.contains("Cancelling print"));
    EXPECT_EQ(scene->undoNames(), undoBefore);
    EXPECT_EQ(scene->partsRoot()->children().first()->toolhead(), LEFT_TOOLHEAD);
}

TEST_F(MakeTest, AThingThatCannotBeWrittenForTheMakeIsReportedAndNothingIsMade) {
    // A document name that the file system takes with ".stl" but not with
    // ".zaziv": the longest name a folder entry may have is 255 bytes.
    const std::string longName(251, 'a');
    documents.openFile(boxFile(longName + ".stl"));
    // Makes sure the long name could be opened. With an empty plate the make would stop at its
    // first check and never try to write.
    ASSERT_FALSE(scene->isEmpty());
    testsupport::LogCapture log;
    ModalAnswerer answers;
    answers.pressCaption(QStringLiteral("&OK"));
    commands.showMakeDialog(false);
    ASSERT_EQ(answers.shown().size(), 1u);
    // The folder between the opening quote and the file name is chosen by the make, so only the
    // two ends of the title are compared.
    EXPECT_TRUE(answers.last().title.startsWith("Error saving \""));
    EXPECT_TRUE(answers.last().title.endsWith(QString::fromStdString(longName) + ".zaziv\""));
    EXPECT_TRUE(log.contains("LibZaziv::IOError("));
}

TEST_F(MakeTest, MakeFromFileStartsInAndRemembersItsFolder) {
    const QString start = QString::fromStdString(files.filePath("start"));
    QDir().mkpath(start);
    preferences.setLastPrintFromFileDir(start);
    QDir().mkpath(QString::fromStdString(files.filePath("gcode")));
    const QString gcode =
        QString::fromStdString(files.write("gcode/part.gcode", "G28\nG1 X10 Y10\n"));

    ScriptedFileDialogs dialogs;
    // The first call of the command is cancelled, the second picks the file.
    dialogs.cancel().choose(gcode);
    commands.showPrintFileDialog();
    EXPECT_EQ(preferences.lastPrintFromFileDir(), start);
    ModalAnswerer answers;
    // Turns down the make dialog that follows the chosen file. The folder is remembered
    // nonetheless: choosing the file is enough, making it is not needed.
    answers.reject();
    commands.showPrintFileDialog();
    EXPECT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(preferences.lastPrintFromFileDir(), QFileInfo(gcode).absolutePath());
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[0].title, "Make from File");
    // The second dialog starts in the old folder too, because the cancelled one changed nothing
    // and the new folder is stored only after a file was chosen.
    EXPECT_EQ(dialogs.starts(), QStringList({start, start}));
    EXPECT_TRUE(dialogs.calls()[0].filters.startsWith("GCode ("));
}

TEST(MakeChoices, ExtrudersFollowTheConstructionNames) {
    using E = brindlex::SlicerConfiguration::Extruder;
    const std::vector<std::pair<std::set<std::string>, E>> cases = {
        {{"plastic A"}, brindlex::SlicerConfiguration::RIGHT},
        {{"plastic B"}, brindlex::SlicerConfiguration::LEFT},
        {{"plastic A", "plastic B"}, brindlex::SlicerConfiguration::BOTH},
    };
    for (const auto& c : cases) EXPECT_EQ(extruderFromConstruction(c.first), c.second);
    // Captures from here on, so the message can only come from the call with no names, which falls
    // back to the right extruder.
    testsupport::LogCapture log;
    EXPECT_EQ(extruderFromConstruction({}), brindlex::SlicerConfiguration::RIGHT);
    EXPECT_TRUE(log.contains("No extruder constructions found in thing file"));
}

TEST_F(MakeTest, AnExportIsMadeForTheArchetypeOfTheAttachedModel) {
    const brindlex::Printer* bench = nullptr;
    const brindlex::Printer* dual = nullptr;
    for (brindlex::Printer* p : connection.printers()) {
        // canPrint() tells the attached printer from the archetypes. Bench and the archetype
        // "corvela_2" have the same type, so the type alone would not do.
        if (p->canPrint()) bench = p;
        if (!p->canPrint() && p->type() == brindlex::Printer::CORVELA_2X) dual = p;
    }
    ASSERT_NE(bench, nullptr);
    ASSERT_NE(dual, nullptr);
    const brindlex::Printer* archetype = archetypeForExport(connection, bench);
    ASSERT_NE(archetype, bench);
    EXPECT_FALSE(archetype->canPrint());
    EXPECT_EQ(archetype->type(), bench->type());
    // A printer that is an archetype already is handed back as it is.
    EXPECT_EQ(archetypeForExport(connection, dual), dual);
}

TEST_F(MakeTest, OnlyFailedPrintsExportsAndSlicesAreReported) {
    // The window is the context object, so Qt drops this connection when the window goes and the
    // callback is not run after that.
    QObject::connect(&connection, &brindlex::BrindlexQt::jobConcluded, &window,
                     [this](brindlex::Job::ID id) { commands.showJobError(id); });
    struct Case {
        const char* type;
        const char* conclusion;
        QString title;  // empty: nothing shown
    };
    const std::vector<Case> cases = {
        {"PRINT_JOB", "FAILED", "Print of \"cube\" failed"},
        {"SLICE_JOB", "FAILED", "Slice of \"cube\" failed"},
        {"PRINT_JOB", "ENDED", ""},
        {"PRINT_JOB", "CANCELED", ""},
        {"SCAN_JOB", "FAILED", ""},
        {"JOG_JOB", "FAILED", ""},
    };
    // Raised before each use, so the cases get the ids 11 to 16 and no case changes the job of an
    // earlier one.
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.conclusion);
        ++id;
        Json::Value job(Json::objectValue);
        job["id"] = id;
        job["type"] = c.type;
        job["state"] = "RUNNING";
        job["name"] = "cube";
        job["machine_name"] = "Bench";
        (*standin)->addJob(job);
        Json::Value stopped(Json::objectValue);
        stopped["state"] = "STOPPED";
        stopped["conclusion"] = c.conclusion;
        stopped["progress"]["name"] = "slicing";
        stopped["progress"]["progress"] = 40;
        // The failure is filled in for every case, even for ended and cancelled jobs. So type and
        // conclusion decide whether something is shown, not the mere presence of a failure.
        stopped["failure"]["exception"] = "out of plastic";
        stopped["failure"]["code"] = 7;
        stopped["failure"]["slicerlog"] = "log text";
        testsupport::LogCapture log;
        ModalAnswerer answers;
        // A press is queued only where a box is expected.
        if (!c.title.isEmpty()) answers.pressCaption(QStringLiteral("&OK"));
        (*standin)->changeJob(id, stopped);
        // Lets the change reach the client first; otherwise an empty list of dialogs could just
        // mean that the news had not arrived yet.
        printertest::settle(connection);
        if (c.title.isEmpty()) {
            EXPECT_TRUE(answers.shown().empty());
            continue;
        }
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.last().title, c.title);
        // The box has the same text for prints and slices. What went wrong stands only in the log,
        // put together from the progress, the exception with its code, and the slicer's log on a
        // line of its own.
        EXPECT_EQ(answers.last().text, "See Loomstead log for more information.");
        EXPECT_TRUE(log.contains("Job failed: id=" + std::to_string(id) +
                                 ", progress=(slicing 40%), failure=(out of plastic 7)\nlog text"));
    }
    // A job the client does not know is only logged.
    testsupport::LogCapture log;
    ModalAnswerer answers;
    commands.showJobError(9999);
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(MakeTest, AFailedJobWithHugeTextsShowsAndLogsOnlyTheirStart) {
    QObject::connect(&connection, &brindlex::BrindlexQt::jobConcluded, &window,
                     [this](brindlex::Job::ID id) { commands.showJobError(id); });
    // 4u << 20 is 4,194,304, so the name and the message each have over four million characters
    // behind a short, recognisable start.
    const std::string name = "cube" + std::string(4u << 20, 'n');
    const std::string message = "out of plastic" + std::string(4u << 20, 'm');
    Json::Value job(Json::objectValue);
    job["id"] = 31;
    job["type"] = "SLICE_JOB";
    job["state"] = "RUNNING";
    job["name"] = name;
    job["machine_name"] = "Bench";
    (*standin)->addJob(job);
    Json::Value stopped(Json::objectValue);
    stopped["state"] = "STOPPED";
    stopped["conclusion"] = "FAILED";
    stopped["progress"]["name"] = message;
    stopped["progress"]["progress"] = 40;
    stopped["failure"]["exception"] = message;
    stopped["failure"]["code"] = 7;
    stopped["failure"]["slicerlog"] = "log text";
    testsupport::LogCapture log;
    ModalAnswerer answers;
    answers.pressCaption(QStringLiteral("&OK"));
    // Started after the long strings are built, so that only the handling of the change, the box
    // and the log line are timed.
    const auto start = std::chrono::steady_clock::now();
    (*standin)->changeJob(31, stopped);
    printertest::settle(connection);
    ASSERT_EQ(answers.shown().size(), 1u);
    const QString title = answers.last().title;
    EXPECT_TRUE(title.startsWith("Slice of \"cubennn")) << title.left(40).toStdString();
    EXPECT_TRUE(title.endsWith(QString(QChar(0x2026)) + "\" failed"));
    // The words around the name take 18 characters, 10 for the start up to the quote and 8 for the
    // quote and " failed"; 20 leaves a little room.
    EXPECT_LE(title.size(), kShownTextChars + 20);
    // The log keeps the first 1,024 bytes of each.
    const std::string excerpt = "out of plastic" + std::string(1024 - 14, 'm') + " ...";
    const std::vector<std::string> failed = log.messagesContaining("Job failed: id=31");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], "Job failed: id=31, progress=(" + excerpt + " 40%), failure=(" + excerpt +
                             " 7)\nlog text")
        << failed[0].substr(0, 60) << " ... of " << failed[0].size() << " bytes";
    // Shown within a generous bound; unshortened it took tens of seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(ShortenedText, ShortTextsStayAndLongOnesEndInAnEllipsis) {
    const QString ellipsis(QChar(0x2026));
    struct Case {
        std::string text;
        int maxChars;
        QString shown;
    };
    // The limit includes the ellipsis: "cubes!" has 6 characters, so at 5 it keeps 4 and the mark.
    // Characters count and not bytes: the first accented text has 8 bytes but 6 characters and
    // stays whole. In the cut emoji case 3 places are left beside the mark, and the third would
    // take half of the pair, so only "ab" remains.
    const std::vector<Case> cases = {
        {"", 5, ""},
        {"cube", 5, "cube"},
        {"cubes", 5, "cubes"},
        {"cubes!", 5, "cube" + ellipsis},
        {"\xc3\xa9t\xc3\xa9 ok", 6, QString::fromUtf8("\xc3\xa9t\xc3\xa9 ok")},
        {"\xc3\xa9t\xc3\xa9 long", 6, QString::fromUtf8("\xc3\xa9t\xc3\xa9 l") + ellipsis},
        // An emoji is a surrogate pair: never cut in half.
        {"ab\xf0\x9f\x98\x80xyz", 4, "ab" + ellipsis},
        {"ab\xf0\x9f\x98\x80", 4, QString::fromUtf8("ab\xf0\x9f\x98\x80")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shownText(c.text, c.maxChars), c.shown);
    }
    EXPECT_EQ(loggedText("abc", 3), "abc");
    // Unlike shownText, loggedText adds its mark beyond the limit: 3 bytes are kept and the result
    // has 7.
    EXPECT_EQ(loggedText("abcd", 3), "abc ...");
    const QString huge = shownText(std::string(4u << 20, 'x'));
    // Without a limit of its own the call uses kShownTextChars, and the ellipsis is counted in it
    // here as well.
    EXPECT_EQ(huge.size(), kShownTextChars);
    EXPECT_TRUE(huge.endsWith(ellipsis));
}

// Without the service: the plate is checked first all the same.
class UnconnectedMakeTest : public CommandsFixture {
protected:
    // Hands no scenario to the base class, unlike MakeTest, so there is no printer and no service
    // to find.
    UnconnectedMakeTest() : commands(scene.get(), &state, connection, &host, &window) {}

    MakeCommands commands;
};

TEST_F(UnconnectedMakeTest, AnEmptyPlateIsReportedBeforeTheMissingService) {
    ModalAnswerer answers;
    answers.pressCaption(QStringLiteral("&OK")).pressCaption(QStringLiteral("&OK"));
    commands.showMakeDialog(false);
    // The check of the plate comes first for either value of the flag.
    commands.showMakeDialog(true);
    EXPECT_EQ(titles(answers),
              QStringList({"There's nothing on the plate", "There's nothing on the plate"}));
}

}  // namespace
