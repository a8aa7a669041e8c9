/*
 * Checks file filters and the save and open choosers that use them. The save tests queue the
 * user's answers in scripted dialogs before calling the chooser, then read back where each dialog
 * started, which filter it preselected and which files it asked to replace. In the save loop, a
 * chosen name first gets its suffix, then goes to the validator if there is one, and the resulting
 * path is checked for an existing file. A refusal at either of the last two steps opens the dialog
 * again.
 */
#include "brindlex-ui/core/file_chooser.h"
#include "brindlex-ui/core/message_box.h"

#include "test_files.h"

#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

using brindlex::FileChooserResult;
using brindlex::FileChooserValidator;
using brindlex::FileFilter;
using brindlex::FileFilterList;

using test::errorOf;

const FileFilter kZaziv("Zaziv", "zaziv");
const FileFilter kStl("STL", "stl");
const FileFilter kMeshes("Meshes", QStringList{"stl", "obj"});

TEST(FileFilter, RefusesBadDescriptionsAndSuffixes) {
    struct Case {
        std::function<void()> build;
        std::string message;
    };
    // A row with two mistakes fixes the order of the checks: "STL )" with an empty suffix is
    // reported for its description. An empty suffix is found even behind a good one, and an empty
    // list has a message of its own.
    const Case cases[] = {
        {[] { FileFilter("", "stl"); }, "FileFilter description cannot be empty"},
        {[] { FileFilter("STL (binary)", "stl"); }, "FileFilter description cannot contain parens"},
        {[] { FileFilter("STL )", ""); }, "FileFilter description cannot contain parens"},
        {[] { FileFilter("STL", ""); }, "FileFilter suffix cannot be empty"},
        {[] {
             FileFilter("STL", QStringList{"stl", ""});
         },
         "FileFilter suffix cannot be empty"},
        {[] { FileFilter("STL", QStringList{}); }, "FileFilter suffixes cannot be empty"},
        {[] { FileFilterList(std::list<FileFilter>{}); }, "FileFilterList filters cannot be empty"},
        {[] { FileFilterList({kZaziv}, kStl); }, "FileFilterList defaultFilter not in list"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.build), c.message);
}

TEST(FileFilter, DialogTextsAndNames) {
    EXPECT_EQ(kMeshes.dialogFilter, "Meshes (*.stl *.obj)");
    EXPECT_EQ(kMeshes.dottedSuffixes, (QStringList{".stl", ".obj"}));
    EXPECT_EQ(brindlex::imageFileFilterList().defaultFilter.dialogFilter,
              "All images (*.bmp *.gif *.jpg *.png *.svg)");
    // The default is the second filter here, so falling back to the default can be told from
    // taking the first one. Without a default argument the first filter is used.
    const FileFilterList list({kZaziv, kMeshes}, kMeshes);
    EXPECT_EQ(list.dialogFilterString, "Zaziv (*.zaziv);;Meshes (*.stl *.obj)");
    EXPECT_EQ(list.defaultFilter, kMeshes);
    EXPECT_EQ(FileFilterList({kZaziv, kMeshes}).defaultFilter, kZaziv);
    EXPECT_EQ(list.findFilter("Zaziv (*.zaziv)"), kZaziv);
    EXPECT_EQ(list.findFilter(""), kMeshes);
    // Only the full dialog text finds a filter; the bare description falls back to the default, as
    // an empty string does.
    EXPECT_EQ(list.findFilter("Zaziv"), kMeshes);
    // Suffixes match without regard to case and only as a whole, so .OBJ passes and .objx does
    // not.
    EXPECT_TRUE(list.acceptsFileName("a/MODEL.OBJ"));
    EXPECT_FALSE(list.acceptsFileName("model.objx"));

    struct Case {
        const char* name;
        FileFilter filter;
        const char* fixed;
    };
    const FileFilterList thingAndStl({kZaziv, kStl});
    // A suffix known to the list is swapped and an unknown one is kept as part of the name:
    // part.zaziv becomes part.stl, but cube.old becomes cube.old.zaziv. A name that already fits
    // keeps its spelling, as MODEL.STL does.
    const Case cases[] = {
        {"MODEL.STL", kStl, "MODEL.STL"},       {"part", kStl, "part.stl"},
        {"part.zaziv", kStl, "part.stl"},       {"cube.stl", kZaziv, "cube.zaziv"},
        {"cube.old", kZaziv, "cube.old.zaziv"}, {"my.model.v2", kStl, "my.model.v2.stl"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(thingAndStl.fixFileName(c.name, c.filter), c.fixed) << c.name;
    }
    EXPECT_EQ(kStl.fixFileName("part"), "part.stl");
    EXPECT_EQ(kStl.fixFileName("part.Stl"), "part.Stl");
}

TEST(FileChooserResult, CanceledResultHasOneEmptyPath) {
    const FileChooserResult canceled;
    EXPECT_TRUE(canceled.canceled);
    // The list holds one empty string rather than being empty, so code that reads the first path
    // still finds one after a cancel.
    EXPECT_EQ(canceled.paths, QStringList{QString()});
    EXPECT_EQ(canceled.filter, FileFilter("invalid", "invalid"));
}

// Hands out the queued verdicts in order and notes each path it was asked about. A test must queue
// one verdict for every pass that reaches the validator, since taking from an empty queue is
// undefined.
class ScriptedValidator : public FileChooserValidator {
public:
    std::deque<Result> verdicts;
    QStringList asked;
    Result validate(const QString& path, QWidget*) override {
        asked << path;
        const Result verdict = verdicts.front();
        verdicts.pop_front();
        return verdict;
    }
};

// The choosers without a dialogs argument, answered by the test's dialogs.
class SaveLoop : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // This file is what makes the chooser ask about replacing; the other paths in these tests
        // do not exist on disk.
        test::writeFile(path("existing.stl"));
    }
    QString path(const QString& name) const { return QDir(dir.path()).absoluteFilePath(name); }
    FileChooserResult save(FileChooserValidator* validator = nullptr) {
        return brindlex::chooseSavePath(nullptr, "Save", path("start.zaziv"), filters, validator);
    }

    QTemporaryDir dir;
    FileFilterList filters{{kZaziv, kStl}};
    // Stands in for the program's file dialogs for as long as the fixture lives, so answers must
    // be queued before the chooser is called.
    testsupport::qt::ScriptedFileDialogs dialogs;
};

TEST_F(SaveLoop, CancelGivesTheCanceledResult) {
    dialogs.cancel();
    const FileChooserResult result = save();
    EXPECT_TRUE(result.canceled);
    EXPECT_EQ(dialogs.starts(), QStringList{path("start.zaziv")});
    EXPECT_EQ(dialogs.preselectedFilters(), QStringList{kZaziv.dialogFilter});
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Save");
    EXPECT_EQ(dialogs.calls()[0].filters, filters.dialogFilterString);
    // The chooser asks about replacing files itself.
    EXPECT_TRUE(dialogs.calls()[0].options & QFileDialog::DontConfirmOverwrite);
}

TEST_F(SaveLoop, ChosenNameGetsTheSelectedFiltersSuffix) {
    dialogs.choose(path("part.zaziv"), kStl.dialogFilter);
    const FileChooserResult result = save();
    ASSERT_FALSE(result.canceled);
    EXPECT_EQ(result.paths, QStringList{path("part.stl")});
    EXPECT_EQ(result.filter, kStl);
    EXPECT_TRUE(dialogs.overwriteQuestions().isEmpty());
}

TEST_F(SaveLoop, RefusingToReplaceAsksAgainAtTheSamePath) {
    // No file is called "existing"; the clash appears only once the suffix makes it existing.stl.
    // A check by the dialog itself would look at the typed name and miss it.
    dialogs.choose(path("existing"), kStl.dialogFilter).replace(false).cancel();
    EXPECT_TRUE(save().canceled);
    // The question gets the bare file name, while the next dialog starts from the full path.
    EXPECT_EQ(dialogs.overwriteQuestions(), QStringList{"existing.stl"});
    EXPECT_EQ(dialogs.starts(), (QStringList{path("start.zaziv"), path("existing.stl")}));
    // The filter chosen in the first pass is still selected in the second.
    EXPECT_EQ(dialogs.preselectedFilters(), (QStringList{kZaziv.dialogFilter, kStl.dialogFilter}));
}

TEST_F(SaveLoop, AgreeingToReplaceAcceptsTheFile) {
    dialogs.choose(path("existing.stl"), kStl.dialogFilter).replace(true);
    const FileChooserResult result = save();
    EXPECT_EQ(result.paths, QStringList{path("existing.stl")});
    EXPECT_EQ(result.filter, kStl);
}

TEST_F(SaveLoop, TheReplaceQuestionIsTheCataloguesBox) {
    testsupport::qt::ModalAnswerer answerer;
    // No replace answer is scripted, so the question reaches the real message box. Code 0 presses
    // Cancel, which brings the dialog back, and code 1 presses Replace.
    answerer.pressCode(0).pressCode(1);
    dialogs.choose(path("existing.stl"), kStl.dialogFilter).choose(path("existing.stl"));
    const FileChooserResult result = save();
    EXPECT_EQ(result.paths, QStringList{path("existing.stl")});
    ASSERT_EQ(answerer.shown().size(), 2u);
    EXPECT_EQ(answerer.shown()[0].title, "A file named \"existing.stl\" already exists");
    EXPECT_EQ(answerer.shown()[0].buttons, (QStringList{"&Cancel", "&Replace"}));
}

TEST_F(SaveLoop, ValidatorSendsTheUserBackWithAShorterName) {
    ScriptedValidator validator;
    // The first verdict sends the user back with a path for the next dialog to start at. The
    // second accepts the chosen name, and the path that comes with it is not used.
    validator.verdicts = {{FileChooserValidator::AskAgain, path("short.zaziv")},
                          {FileChooserValidator::AcceptChosen, "ignored"}};
    dialogs.choose(path("a very long name")).choose(path("short.zaziv"));
    const FileChooserResult result = save(&validator);
    EXPECT_EQ(validator.asked, (QStringList{path("a very long name.zaziv"), path("short.zaziv")}));
    EXPECT_EQ(dialogs.starts().at(1), path("short.zaziv"));
    EXPECT_EQ(result.paths, QStringList{path("short.zaziv")});
    EXPECT_EQ(result.filter, kZaziv);
}

TEST_F(SaveLoop, ReplacementPathIsCheckedForOverwritingToo) {
    ScriptedValidator validator;
    validator.verdicts = {{FileChooserValidator::AcceptReplacement, path("existing.stl")},
                          {FileChooserValidator::AcceptReplacement, path("existing.stl")}};
    // In both passes new becomes new.stl and the validator turns it into existing.stl, so the
    // question is about the replacement. After the refusal, the next dialog starts at the
    // replacement too, not at the name the user chose.
    dialogs.choose(path("new"), kStl.dialogFilter)
        .replace(false)
        .choose(path("new"), kStl.dialogFilter)
        .replace(true);
    const FileChooserResult result = save(&validator);
    EXPECT_EQ(dialogs.overwriteQuestions(), (QStringList{"existing.stl", "existing.stl"}));
    EXPECT_EQ(dialogs.starts().at(1), path("existing.stl"));
    EXPECT_EQ(result.paths, QStringList{path("existing.stl")});
}

TEST_F(SaveLoop, UnknownVerdictShowsTheDialogAgain) {
    ScriptedValidator validator;
    // One verdict is enough, because the second dialog is canceled before the validator is asked
    // again.
    validator.verdicts = {{static_cast<FileChooserValidator::Action>(7), QString()}};
    dialogs.choose(path("x")).cancel();
    EXPECT_TRUE(save(&validator).canceled);
    EXPECT_EQ(dialogs.starts().size(), 2);
}

TEST_F(SaveLoop, UnknownSelectedFilterFallsBackToTheDefault) {
    // An empty filter text matches nothing, so the default applies to the suffix as well: plain
    // becomes plain.zaziv.
    dialogs.choose(path("plain"), "");
    const FileChooserResult result = save();
    EXPECT_EQ(result.paths, QStringList{path("plain.zaziv")});
    EXPECT_EQ(result.filter, kZaziv);
}

TEST_F(SaveLoop, OpenChoosersReportPathsAndFilter) {
    // The three answers are used up in order by the three open calls below.
    dialogs.choose(path("a.stl"), kStl.dialogFilter)
        .cancel()
        .choose(QStringList{path("a.stl"), path("b.stl")}, "Nothing");
    FileChooserResult one = brindlex::chooseOpenPath(nullptr, "Open", dir.path(), filters);
    EXPECT_EQ(one.paths, QStringList{path("a.stl")});
    EXPECT_EQ(one.filter, kStl);
    EXPECT_TRUE(brindlex::chooseOpenPath(nullptr, "Open", dir.path(), filters).canceled);
    FileChooserResult many = brindlex::chooseOpenPaths(nullptr, "Open", dir.path(), filters);
    EXPECT_EQ(many.paths, (QStringList{path("a.stl"), path("b.stl")}));
    // "Nothing" matches no filter, so the default is reported although both files end in .stl;
    // paths to open are not renamed to fit.
    EXPECT_EQ(many.filter, kZaziv);
    EXPECT_EQ(dialogs.preselectedFilters().at(0), kZaziv.dialogFilter);
    EXPECT_EQ(dialogs.calls().at(0).kind, testsupport::qt::FileDialogCall::Open);
    EXPECT_EQ(dialogs.calls().at(2).kind, testsupport::qt::FileDialogCall::OpenMany);
}

TEST(FileDialogsSeam, TheDialogsSetAreUsedUntilReset) {
    // Remembers the dialogs in place beforehand, so that the last check can compare addresses once
    // the scripted ones have gone out of scope.
    brindlex::FileDialogs& platform = brindlex::fileDialogs();
    {
        testsupport::qt::ScriptedFileDialogs dialogs;
        EXPECT_EQ(&brindlex::fileDialogs(), &dialogs);
    }
    EXPECT_EQ(&brindlex::fileDialogs(), &platform);
}

TEST(OverwriteQuestion, IsTheCataloguesMessageAndReplaceMeansYes) {
    // Calls the base class directly, whose question is the real message box.
    brindlex::FileDialogs platform;
    for (int button : {0, 1}) {
        testsupport::qt::ModalAnswerer answerer;
        answerer.pressCode(button);
        // The answer equals the button's code: 0 for Cancel means no, 1 for Replace means yes.
        EXPECT_EQ(platform.confirmOverwrite("cube.stl", nullptr), button);
        EXPECT_EQ(answerer.last().title, "A file named \"cube.stl\" already exists");
    }
}

}  // namespace
