// The questions an editor window asks before it closes, without the window:
// the close handler that asks them in turn, the unsaved-scene question with
// the document commands that save, and the unfinished-exports question with
// a fake host.
#include "window/close_questions.h"
#include "printer_fixtures.h"
#include "view/close_handler.h"
#include "window/document_commands.h"
#include "window_commands_fixture.h"

#include <brindlex-ui/core/widget_factory.h>
#include <brindlex-ui/make_dialog/export_job_mover.h>

#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>
#include <testsupport/qt/wait.h>

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using suite::CloseQuestions;
using suite::DocumentCommands;

namespace {

using commandtest::CommandsFixture;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::ScriptedFileDialogs;
using testsupport::qt::waitUntil;

// Expected order 1, 1, 3: a test added twice is asked twice, the freed one is passed over, and the
// refusal of 3 ends the round before 4 is reached.
TEST(CloseHandler, AsksLiveTestsInOrderUntilOneRefuses) {
    struct Recorder : CloseHandler::Test {
        // The id is written down before the answer is given, so the shared vector shows the order
        // of the questions and also which test was the last one reached.
        Recorder(std::vector<int>* asked, int id, bool answer)
            : asked(asked), id(id), answer(answer) {}
        bool allowClose(QWidget* const) override {
            asked->push_back(id);
            return answer;
        }
        std::vector<int>* asked;
        int id;
        bool answer;
    };
    std::vector<int> asked;
    auto first = std::make_shared<Recorder>(&asked, 1, true);
    auto gone = std::make_shared<Recorder>(&asked, 2, false);
    auto refuser = std::make_shared<Recorder>(&asked, 3, false);
    auto last = std::make_shared<Recorder>(&asked, 4, true);
    CloseHandler handler;
    // With no tests added nothing can refuse, so the close is allowed and the vector is still
    // empty for the check at the end.
    EXPECT_TRUE(handler.allowClose(nullptr));
    handler.add(first);
    handler.add(gone);
    handler.add(first);
    handler.add(refuser);
    handler.add(last);
    // This was the only owner of test 2, so the handler must not keep its tests alive. Were it
    // still asked, its refusal would stop the round at {1, 2}.
    gone.reset();
    EXPECT_FALSE(handler.allowClose(nullptr));
    EXPECT_EQ(asked, (std::vector<int>{1, 1, 3}));
}

// An untitled document, never connected to a service.
class SceneCloseQuestionTest : public CommandsFixture {
protected:
    SceneCloseQuestionTest()
        : documents(scene.get(), &state, &host, &window),
          questions(scene.get(), &state, &host, &documents) {}

    DocumentCommands documents;
    // Takes the address of the document commands above, so a Save answer runs through the same
    // commands and state that the test adds its files with.
    CloseQuestions questions;
};

TEST_F(SceneCloseQuestionTest, CloseAsksAboutUnsavedChangesAndActsOnTheAnswer) {
    enum class Answer { None, Cancel, Discard, SaveCancelled, SaveFailed, Saved };
    struct Case {
        const char* name;
        bool edited;  // else only opened
        // The objects are deleted again after the edit, so there is nothing left to save although
        // the document was changed.
        bool emptied;
        Answer answer;
        bool closes;
    };
    // In this order: the first file added to the untitled document leaves it
    // unmodified; later ones mark it modified, and Save needs a name until
    // the last case saved it.
    const std::vector<Case> cases = {
        {"only opened", false, false, Answer::None, true},
        {"edited, then emptied", true, true, Answer::None, true},
        {"cancel", true, false, Answer::Cancel, false},
        {"close without saving", true, false, Answer::Discard, true},
        {"save, dialog cancelled", true, false, Answer::SaveCancelled, false},
        {"save fails", true, false, Answer::SaveFailed, false},
        {"saved", true, false, Answer::Saved, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one document. Only the objects are cleared here; the modified marker and
        // the document's name carry over from the case before, which is why the order of the table
        // matters.
        scene->selectAll();
        scene->deleteSelection();
        documents.addFile(boxFile("m" + std::to_string(n) + ".stl"));
        ++n;
        if (c.edited) {
            scene->selectAll();
            scene->moveSelectionBy({1, 0, 0});
        }
        if (c.emptied) scene->deleteSelection();
        if (!c.emptied) {
            ASSERT_EQ(state.isModified(), c.edited);
        }
        ModalAnswerer answers;
        ScriptedFileDialogs dialogs;
        // n was already raised, so the first case pairs m0.stl with closed1. The name has no
        // suffix: the save has to append .zaziv, which the last case checks on disk.
        const QString target = QString::fromStdString(files.filePath("closed" + std::to_string(n)));
        // The codes are not positions in the button list: 0 is Cancel, 1 is Save and 2 is Close
        // without Saving, while the buttons are listed with Close without Saving first.
        switch (c.answer) {
            case Answer::None:
                break;
            case Answer::Cancel:
                answers.pressCode(0);
                break;
            case Answer::Discard:
                answers.pressCode(2);
                break;
            case Answer::SaveCancelled:
                // Save alone does not allow the close: the document has no save location yet, so a
                // file dialog follows, and cancelling it must keep the window open.
                answers.pressCode(1);
                dialogs.cancel();
                break;
            case Answer::SaveFailed:
                // Two answers are queued because two boxes come up: the close question, then the
                // error message about the folder that does not exist.
                answers.pressCode(1).pressCaption(QStringLiteral("&OK"));
                dialogs.choose(QString::fromStdString(files.filePath("no/such/folder/x")));
                break;
            case Answer::Saved:
                answers.pressCode(1);
                dialogs.choose(target);
                break;
        }
        // Kept so that the answers other than a successful save can be shown to leave the marker
        // alone; even closing without saving does not clear it.
        const bool modifiedBefore = state.isModified();
        EXPECT_EQ(questions.allowCloseWithScene(&window), c.closes);
        // Every scripted answer must have been used; otherwise a question that was never asked
        // would go unnoticed.
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(dialogs.pending(), 0);
        if (c.answer != Answer::None) {
            ASSERT_FALSE(answers.shown().empty());
            // The first box shown is the close question; in the failed save the error message
            // comes after it.
            EXPECT_EQ(answers.shown()[0].buttons,
                      QStringList({"Close &without Saving", "&Cancel", "&Save"}));
            EXPECT_EQ(answers.shown()[0].defaultButton, "&Save");
        } else {
            EXPECT_TRUE(answers.shown().empty());
        }
        if (c.answer == Answer::Saved) {
            EXPECT_TRUE(QFile::exists(target + ".zaziv"));
            EXPECT_FALSE(state.isModified());
        } else {
            EXPECT_EQ(state.isModified(), modifiedBefore);
        }
        // The scene is left as it was.
        EXPECT_EQ(scene->isEmpty(), c.emptied);
    }
}

TEST_F(SceneCloseQuestionTest, AModifiedMarkerOnAnEmptySceneAsksNothing) {
    // The marker is set by hand with no objects in the scene, which shows that the marker alone is
    // not enough to bring up the question.
    state.recordModified(true);
    ModalAnswerer answers;  // none expected
    EXPECT_TRUE(questions.allowCloseWithScene(&window));
    EXPECT_TRUE(answers.shown().empty());
    // Nor do exports ask while there are none.
    EXPECT_TRUE(questions.allowCloseWithUnfinishedExports(&window));
    EXPECT_TRUE(answers.shown().empty());
}

// A service with a running export of the export job mover.
class ExportCloseQuestionTest : public CommandsFixture {
protected:
    // Unlike the scene tests this fixture hands a scenario to its base, because the exports come
    // from jobs of a service.
    ExportCloseQuestionTest()
        : CommandsFixture(standin::Scenario::defaults()),
          documents(scene.get(), &state, &host, &window),
          questions(scene.get(), &state, &host, &documents) {}

    DocumentCommands documents;
    CloseQuestions questions;
};

TEST_F(ExportCloseQuestionTest, OnlyTheLastWindowAsksAboutUnfinishedExports) {
    const int id = 41;
    Json::Value job(Json::objectValue);
    job["id"] = id;
    job["type"] = "PRINT_TO_FILE_JOB";
    job["state"] = "RUNNING";
    job["name"] = "cube";
    job["machine_name"] = "Bench";
    (*standin)->addJob(job);
    printertest::settle(connection);
    brindlex::ExportJobMover* mover = brindlex::ExportJobMover::instance(connection);
    const QString destination = QString::fromStdString(files.filePath("cube.x3g"));
    mover->add(id, destination, QString::fromStdString(files.write("out.x3g", "")));
    // An unfinished export is listed by its destination path, not by the job's name "cube".
    ASSERT_EQ(host.widgetFactory()->unfinishedExportJobs(), QList<QString>({destination}));

    // Any count other than one passes without a question while the export is still running; zero
    // is tried as well as several.
    for (int windows : {0, 2, 3}) {
        SCOPED_TRACE(windows);
        host.windows = windows;
        ModalAnswerer answers;  // none expected
        EXPECT_TRUE(questions.allowCloseWithUnfinishedExports(&window));
        EXPECT_TRUE(answers.shown().empty());
    }
    host.windows = 1;
    {
        ModalAnswerer answers;
        // Code 0 is Cancel here too, but code 1 now closes the program, whereas in the scene
        // question it saves. The refused close leaves the export running, so the next block is
        // asked again.
        answers.pressCode(0);
        EXPECT_FALSE(questions.allowCloseWithUnfinishedExports(&window));
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.last().buttons, QStringList({"&Cancel", "Close &Loomstead"}));
        EXPECT_EQ(answers.last().defaultButton, "&Cancel");
    }
    {
        ModalAnswerer answers;
        answers.pressCode(1);
        EXPECT_TRUE(questions.allowCloseWithUnfinishedExports(&window));
        EXPECT_EQ(answers.shown().size(), 1u);
    }
    // The scene question does not mind the exports.
    {
        ModalAnswerer answers;  // none expected
        EXPECT_TRUE(questions.allowCloseWithScene(&window));
        EXPECT_TRUE(answers.shown().empty());
    }

    // A canceled job counts as finished for this question. The window count is still 1, so the
    // silence at the end can only come from the export having left the list.
    Json::Value stopped(Json::objectValue);
    stopped["state"] = "STOPPED";
    stopped["conclusion"] = "CANCELED";
    (*standin)->changeJob(id, stopped);
    // The change reaches the widget factory through the service connection, so the test waits for
    // the list to empty instead of reading it at once.
    EXPECT_TRUE(waitUntil([&] { return host.widgetFactory()->unfinishedExportJobs().isEmpty(); }));
    ModalAnswerer answers;  // none expected
    EXPECT_TRUE(questions.allowCloseWithUnfinishedExports(&window));
    EXPECT_TRUE(answers.shown().empty());
}

}  // namespace
