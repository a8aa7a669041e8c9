#include "brindlex-ui/core/file_chooser.h"
#include "brindlex-ui/core/message_box.h"

#include "test_support.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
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
    const FileFilterList list({kZaziv, kMeshes}, kMeshes);
    EXPECT_EQ(list.dialogFilterString, "Zaziv (*.zaziv);;Meshes (*.stl *.obj)");
    EXPECT_EQ(list.defaultFilter, kMeshes);
    EXPECT_EQ(FileFilterList({kZaziv, kMeshes}).defaultFilter, kZaziv);
    EXPECT_EQ(list.findFilter("Zaziv (*.zaziv)"), kZaziv);
    EXPECT_EQ(list.findFilter(""), kMeshes);
    EXPECT_EQ(list.findFilter("Zaziv"), kMeshes);
    EXPECT_TRUE(list.acceptsFileName("a/MODEL.OBJ"));
    EXPECT_FALSE(list.acceptsFileName("model.objx"));

    struct Case {
        const char* name;
        FileFilter filter;
        const char* fixed;
    };
    const FileFilterList thingAndStl({kZaziv, kStl});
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
    EXPECT_EQ(canceled.paths, QStringList{QString()});
    EXPECT_EQ(canceled.filter, FileFilter("invalid", "invalid"));
}

// Answers the dialogs from a script and records what they were shown.
class ScriptedDialogs : public brindlex::FileDialogs {
public:
    struct Answer {
        QString path;        // empty: the user cancels
        QString filterText;  // the filter the user leaves selected
    };
    std::deque<Answer> answers;
    std::deque<int> overwriteAnswers;
    QStringList starts;       // where each save dialog started
    QStringList preselected;  // the filter each dialog came up with
    QStringList overwriteQuestions;

    QString getSaveFileName(QWidget*, const QString&, const QString& start, const QString&,
                            QString* selectedFilter, QFileDialog::Options options) override {
        EXPECT_TRUE(options & QFileDialog::DontConfirmOverwrite);
        starts << start;
        preselected << *selectedFilter;
        return next(selectedFilter);
    }
    QString getOpenFileName(QWidget*, const QString&, const QString& start, const QString&,
                            QString* selectedFilter) override {
        starts << start;
        preselected << *selectedFilter;
        return next(selectedFilter);
    }
    QStringList getOpenFileNames(QWidget* parent, const QString& title, const QString& start,
                                 const QString& filters, QString* selectedFilter) override {
        const QString one = getOpenFileName(parent, title, start, filters, selectedFilter);
        return one.isEmpty() ? QStringList() : one.split('|');
    }
    int confirmOverwrite(const QString& fileName, QWidget*) override {
        overwriteQuestions << fileName;
        EXPECT_FALSE(overwriteAnswers.empty());
        const int answer = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        return answer;
    }

private:
    QString next(QString* selectedFilter) {
        EXPECT_FALSE(answers.empty()) << "the dialog was shown once too often";
        if (answers.empty()) return QString();
        const Answer answer = answers.front();
        answers.pop_front();
        if (!answer.filterText.isNull()) *selectedFilter = answer.filterText;
        return answer.path;
    }
};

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

class SaveLoop : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        test::writeFile(path("existing.stl"));
    }
    QString path(const QString& name) const { return QDir(dir.path()).absoluteFilePath(name); }
    FileChooserResult save(FileChooserValidator* validator = nullptr) {
        return brindlex::chooseSavePath(nullptr, "Save", path("start.zaziv"), filters, validator,
                                        dialogs);
    }

    QTemporaryDir dir;
    FileFilterList filters{{kZaziv, kStl}};
    ScriptedDialogs dialogs;
};

TEST_F(SaveLoop, CancelGivesTheCanceledResult) {
    dialogs.answers = {{"", QString()}};
    const FileChooserResult result = save();
    EXPECT_TRUE(result.canceled);
    EXPECT_EQ(dialogs.starts, QStringList{path("start.zaziv")});
    EXPECT_EQ(dialogs.preselected, QStringList{kZaziv.dialogFilter});
}

TEST_F(SaveLoop, ChosenNameGetsTheSelectedFiltersSuffix) {
    dialogs.answers = {{path("part.zaziv"), kStl.dialogFilter}};
    const FileChooserResult result = save();
    ASSERT_FALSE(result.canceled);
    EXPECT_EQ(result.paths, QStringList{path("part.stl")});
    EXPECT_EQ(result.filter, kStl);
    EXPECT_TRUE(dialogs.overwriteQuestions.isEmpty());
}

TEST_F(SaveLoop, RefusingToReplaceAsksAgainAtTheSamePath) {
    dialogs.answers = {{path("existing"), kStl.dialogFilter}, {"", QString()}};
    dialogs.overwriteAnswers = {0};
    EXPECT_TRUE(save().canceled);
    EXPECT_EQ(dialogs.overwriteQuestions, QStringList{"existing.stl"});
    EXPECT_EQ(dialogs.starts, (QStringList{path("start.zaziv"), path("existing.stl")}));
    // The filter chosen in the first pass is still selected in the second.
    EXPECT_EQ(dialogs.preselected, (QStringList{kZaziv.dialogFilter, kStl.dialogFilter}));
}

TEST_F(SaveLoop, AgreeingToReplaceAcceptsTheFile) {
    dialogs.answers = {{path("existing.stl"), kStl.dialogFilter}};
    dialogs.overwriteAnswers = {1};
    const FileChooserResult result = save();
    EXPECT_EQ(result.paths, QStringList{path("existing.stl")});
    EXPECT_EQ(result.filter, kStl);
}

TEST_F(SaveLoop, ValidatorSendsTheUserBackWithAShorterName) {
    ScriptedValidator validator;
    validator.verdicts = {{FileChooserValidator::AskAgain, path("short.zaziv")},
                          {FileChooserValidator::AcceptChosen, "ignored"}};
    dialogs.answers = {{path("a very long name"), QString()}, {path("short.zaziv"), QString()}};
    const FileChooserResult result = save(&validator);
    EXPECT_EQ(validator.asked, (QStringList{path("a very long name.zaziv"), path("short.zaziv")}));
    EXPECT_EQ(dialogs.starts.at(1), path("short.zaziv"));
    EXPECT_EQ(result.paths, QStringList{path("short.zaziv")});
    EXPECT_EQ(result.filter, kZaziv);
}

TEST_F(SaveLoop, ReplacementPathIsCheckedForOverwritingToo) {
    ScriptedValidator validator;
    validator.verdicts = {{FileChooserValidator::AcceptReplacement, path("existing.stl")},
                          {FileChooserValidator::AcceptReplacement, path("existing.stl")}};
    dialogs.answers = {{path("new"), kStl.dialogFilter}, {path("new"), kStl.dialogFilter}};
    dialogs.overwriteAnswers = {0, 1};
    const FileChooserResult result = save(&validator);
    EXPECT_EQ(dialogs.overwriteQuestions, (QStringList{"existing.stl", "existing.stl"}));
    EXPECT_EQ(dialogs.starts.at(1), path("existing.stl"));
    EXPECT_EQ(result.paths, QStringList{path("existing.stl")});
}

TEST_F(SaveLoop, UnknownVerdictShowsTheDialogAgain) {
    ScriptedValidator validator;
    validator.verdicts = {{static_cast<FileChooserValidator::Action>(7), QString()}};
    dialogs.answers = {{path("x"), QString()}, {"", QString()}};
    EXPECT_TRUE(save(&validator).canceled);
    EXPECT_EQ(dialogs.starts.size(), 2);
}

TEST_F(SaveLoop, UnknownSelectedFilterFallsBackToTheDefault) {
    dialogs.answers = {{path("plain"), ""}};
    const FileChooserResult result = save();
    EXPECT_EQ(result.paths, QStringList{path("plain.zaziv")});
    EXPECT_EQ(result.filter, kZaziv);
}

TEST_F(SaveLoop, OpenChoosersReportPathsAndFilter) {
    dialogs.answers = {{path("a.stl"), kStl.dialogFilter},
                       {"", QString()},
                       {path("a.stl") + "|" + path("b.stl"), "Nothing"}};
    FileChooserResult one = brindlex::chooseOpenPath(nullptr, "Open", dir.path(), filters, dialogs);
    EXPECT_EQ(one.paths, QStringList{path("a.stl")});
    EXPECT_EQ(one.filter, kStl);
    EXPECT_TRUE(brindlex::chooseOpenPath(nullptr, "Open", dir.path(), filters, dialogs).canceled);
    FileChooserResult many =
        brindlex::chooseOpenPaths(nullptr, "Open", dir.path(), filters, dialogs);
    EXPECT_EQ(many.paths, (QStringList{path("a.stl"), path("b.stl")}));
    EXPECT_EQ(many.filter, kZaziv);
    EXPECT_EQ(dialogs.preselected.at(0), kZaziv.dialogFilter);
}

TEST(OverwriteQuestion, IsTheCataloguesMessageAndReplaceMeansYes) {
    brindlex::FileDialogs platform;
    for (int button : {0, 1}) {
        QString title;
        test::whenModalShown([&](QWidget* modal) {
            title = modal->findChild<QLabel*>("title")->text();
            modal->findChildren<QPushButton*>().at(button)->click();
        });
        EXPECT_EQ(platform.confirmOverwrite("cube.stl", nullptr), button);
        EXPECT_EQ(title, "A file named \"cube.stl\" already exists");
    }
}

}  // namespace
