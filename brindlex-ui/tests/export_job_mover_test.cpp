// The export job mover against the stand-in: an export reaches the user's
// path only when its job ends, and a file already there stays whole until
// then.
#include "make_dialog_support.h"

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>
#include <testsupport/qt/wait.h>

#include <brindlex-ui/make_dialog/export_job_mover.h>
#include <brindlex-ui/make_dialog/make_zaziv_dialog.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>

namespace {

using brindlex::ExportJobMover;
using brindlex::SlicerConfiguration;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::ScriptedFileDialogs;

// Runs exports through the real dialog and offers the two places a test compares: the file the
// service was told to write, and the folder the user chose.
class ExportJobMoverTest : public makes::MakeTest {
protected:
    explicit ExportJobMoverTest(standin::Scenario s = makes::scenario()) : MakeTest(std::move(s)) {}

    // The service is dereferenced on each call, so this must not be used once the fixture's
    // service has been reset.
    ExportJobMover* mover() { return ExportJobMover::instance(*fixture.service); }

    // Exports the thing file for the printer to the path through a make
    // dialog, as the user does; the export job's id.
    int exportTo(const QString& path, const char* machine = "Dual") {
        auto* dialog = show(new brindlex::MakeZazivDialog(
            *fixture.service, input, SlicerConfiguration::RIGHT, &settings, printer(machine),
            folder.path().c_str(), false));
        dialog->exportToFileButton()->setChecked(true);
        settle();
        ScriptedFileDialogs files;
        // The answers have to be in place before the button is pressed, because the file dialog
        // opens during that press. A replace answer is added just when the file exists, since
        // otherwise it would be left over and the pending check would fail.
        files.choose(path);
        if (QFileInfo::exists(path)) files.replace(true);
        press(dialog);
        EXPECT_EQ(files.pending(), 0);
        // The stand-in's newest job.
        const Json::Value jobs = fixture.server.jobs();
        // The last job in the server's list is taken as the one just started, and -1 stands for an
        // empty list.
        return jobs.empty() ? -1 : jobs[jobs.size() - 1]["id"].asInt();
    }

    // The service's output of the last export.
    QString lastOutput() {
        // This path comes from the recorded request and differs from the one the user chose, which
        // the mover fills later.
        const auto exports = requests("print_to_file");
        return exports.empty() ? QString()
                               : QString::fromStdString(exports.back()["output_file"].asString());
    }

    // The names in the destination folder: no partial file is left behind.
    QStringList exportFolder() {
        // Hidden files are listed too, so a temporary file with a leading dot would also be
        // noticed.
        return QDir(QString::fromStdString(exports.path()))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Kept apart from the folder used for inputs, so that what is listed here can come just from
    // the exports or from the test itself.
    testsupport::TempDir exports{"exports"};
};

// Jobs that run until the test reports their end.
class SlowExportTest : public ExportJobMoverTest {
protected:
    static standin::Scenario slow() {
        standin::Scenario s = makes::scenario();
        // Ten minutes for a step is far longer than a test takes, so the job cannot end before the
        // test reports it.
        s.settings.jobStepMs = 600000;
        return s;
    }
    SlowExportTest() : ExportJobMoverTest(slow()) {}

    // Reports the job's end as the service does.
    void conclude(int id, const char* conclusion) {
        // Just the notification is sent: the output file is not touched, so a test decides itself
        // what the mover will find there.
        Json::Value job = test::ServiceFixture::job(id, "STOPPED", conclusion);
        job["type"] = "PRINT_TO_FILE_JOB";
        fixture.server.notify("jobchanged", job);
    }
};

TEST_F(SlowExportTest, AnExportThatEndsReplacesTheFileAndOnlyThen) {
    const QString path = QString::fromStdString(exports.write("part.x3g", "the user's old file"));
    const int id = exportTo(path);
    ASSERT_GE(id, 0);
    // The mask 0x0077 covers the group and other bits of Qt's permission flags. A result of 0
    // means that neither has access to the file, and the next check asks the same of its folder.
    const QString output = lastOutput();
    // The service writes into a folder of ours, for us alone.
    EXPECT_EQ(QFileInfo(output).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(QFileInfo(output).absolutePath()).permissions() & 0x0077, 0);
    EXPECT_EQ(mover()->unfinishedJobs(), QStringList{path});
    EXPECT_EQ(testsupport::readFile(path.toStdString()), "the user's old file");

    // The output is filled while the old file still stands at the destination, so the content read
    // at the end can have come just from the move after the job's end.
    testsupport::writeFile(output.toStdString(), "the new toolpath");
    conclude(id, "ENDED");
    // The notification is handled in the event loop, so the result is awaited and not read
    // straight after conclude().
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return mover()->unfinishedJobs().isEmpty(); }));
    EXPECT_EQ(testsupport::readFile(path.toStdString()), "the new toolpath");
    EXPECT_EQ(exportFolder(), QStringList{"part.x3g"});
}

TEST_F(SlowExportTest, AnOutputThatIsGoneIsReportedAndTheDestinationKept) {
    const QString path = QString::fromStdString(exports.write("part.x3g", "the user's old file"));
    const int id = exportTo(path);
    // The removal has to succeed, which also proves that the output file existed before the job
    // ended.
    ASSERT_TRUE(QFile::remove(lastOutput()));
    testsupport::LogCapture log;
    ModalAnswerer answerer;
    // The answer is prepared before the job ends, as the message box is modal and would otherwise
    // wait for a user.
    answerer.pressCode(0);
    conclude(id, "ENDED");
    ASSERT_TRUE(answerer.waitForShown());
    EXPECT_EQ(answerer.last().title, "Export failed");
    EXPECT_TRUE(log.contains(lastOutput().toStdString() + " does not exist"));
    EXPECT_TRUE(mover()->unfinishedJobs().isEmpty());
    EXPECT_EQ(testsupport::readFile(path.toStdString()), "the user's old file");
    EXPECT_EQ(exportFolder(), QStringList{"part.x3g"});
}

// Nothing writes to the output here. An empty output that exists is delivered like any other, in
// contrast to a missing one, which is reported as a failure.
TEST_F(SlowExportTest, AnExportThatEndsEmptyGivesAnEmptyFile) {
    const QString path = QString::fromStdString(exports.filePath("part.x3g"));
    const int id = exportTo(path);
    ModalAnswerer answerer;  // no message expected
    conclude(id, "ENDED");
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return mover()->unfinishedJobs().isEmpty(); }));
    EXPECT_EQ(testsupport::readFile(path.toStdString()), "");
    EXPECT_TRUE(answerer.shown().empty());
}

TEST_F(ExportJobMoverTest, AnExportThatDoesNotEndLeavesTheDestinationAsItWas) {
    struct Case {
        const char* conclusion;
        bool beforeReply;
        bool existing;
    };
    // Combines the two unsuccessful ends with an end before or after the reply to the request, and
    // with or without a file at the destination.
    const Case cases[] = {
        {"FAILED", false, true},    {"CANCELED", false, true}, {"FAILED", false, false},
        {"CANCELED", false, false}, {"FAILED", true, true},    {"CANCELED", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conclusion) + (c.beforeReply ? " before the reply" : "") +
                     (c.existing ? " over a file" : ""));
        fixture.server.clearRequests();
        const QString path = QString::fromStdString(exports.filePath("part.x3g"));
        // The cases share one file name, so what an earlier case left is removed before this one
        // sets up its own start.
        QFile::remove(path);
        if (c.existing) exports.write("part.x3g", "the user's old file");
        // The outcome has to be set before the export starts, since the job may end even before
        // its request is answered.
        fixture.server.setJobOutcome("print_to_file", c.conclusion, c.beforeReply);
        testsupport::LogCapture log;
        ModalAnswerer answerer;  // no message expected
        const int id = exportTo(path);
        waitForEnd(id);
        EXPECT_TRUE(mover()->unfinishedJobs().isEmpty());
        EXPECT_TRUE(log.contains("Export job failed, deleting output file"));
        if (c.existing) {
            EXPECT_EQ(testsupport::readFile(path.toStdString()), "the user's old file");
            // The folder holds the old file alone, or nothing when there was none, so an
            // unsuccessful export leaves no partial file behind.
            EXPECT_EQ(exportFolder(), QStringList{"part.x3g"});
        } else {
            EXPECT_TRUE(exportFolder().isEmpty());
        }
        EXPECT_TRUE(answerer.shown().empty());
    }
}

TEST_F(ExportJobMoverTest, AnExportThatEndsBeforeItsReplyIsDelivered) {
    const QString path = QString::fromStdString(exports.filePath("quick.x3g"));
    // The job's end is announced before the reply that carries its id. The export must still be
    // delivered, although no further notice of the end will follow.
    fixture.server.setJobOutcome("print_to_file", "ENDED", true);
    const int id = exportTo(path);
    waitForEnd(id);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return mover()->unfinishedJobs().isEmpty(); }));
    EXPECT_EQ(testsupport::readFile(path.toStdString()),
              testsupport::readFile(lastOutput().toStdString()));
}

TEST_F(ExportJobMoverTest, UnfinishedExportsAreListedByJobId) {
    // Jobs that run until they are cancelled.
    const QString a = QString::fromStdString(exports.filePath("a.x3g"));
    const QString b = QString::fromStdString(exports.filePath("b.x3g"));
    const QString bOutput = QString::fromStdString(folder.write("b-out.x3g", "b"));
    const QString aOutput = QString::fromStdString(folder.write("a-out.x3g", "a"));
    // The higher id is added first, so the expected order a, b can come from the ids 7 and 12 but
    // not from the order of adding.
    mover()->add(12, b, bOutput);
    mover()->add(7, a, aOutput);
    EXPECT_EQ(mover()->unfinishedJobs(), (QStringList{a, b}));
    // The end of a job the mover does not follow changes nothing.
    emit fixture.service->jobConcluded(8);
    // Gives a wrong reaction time to happen, so that the unchanged list below means something.
    settle();
    EXPECT_EQ(mover()->unfinishedJobs(), (QStringList{a, b}));
    EXPECT_FALSE(QFileInfo::exists(a));

    // A job the service does not know: the export is dropped and the user
    // told, instead of being asked about it at every close.
    testsupport::LogCapture log;
    ModalAnswerer answerer;
    answerer.pressCode(0);
    emit fixture.service->jobConcluded(7);
    ASSERT_TRUE(answerer.waitForShown());
    EXPECT_EQ(answerer.last().title, "Export failed");
    EXPECT_EQ(mover()->unfinishedJobs(), QStringList{b});
    EXPECT_TRUE(log.contains("job id=7"));
    EXPECT_FALSE(QFileInfo::exists(a));

    // When the service connection goes, what it cannot report is dropped.
    ExportJobMover* const kept = mover();
    fixture.service.reset();
    EXPECT_TRUE(kept->unfinishedJobs().isEmpty());
    // Neither export was delivered: the one for job 7 failed, and the one for job 12 was dropped
    // with the service.
    EXPECT_TRUE(exportFolder().isEmpty());
}

TEST_F(ExportJobMoverTest, AFolderThatIsGoneIsRefusedBeforeAnythingIsRegistered) {
    const QString source = QString::fromStdString(folder.write("out.x3g", "x"));
    try {
        // The source file exists and the subfolder does not, so the destination is the one reason
        // for the refusal. The empty list afterwards shows that the check comes before the job is
        // recorded.
        mover()->add(3, QString::fromStdString(exports.filePath("gone/part.x3g")), source);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Destination directory does not exist");
    }
    EXPECT_TRUE(mover()->unfinishedJobs().isEmpty());
}

}  // namespace
