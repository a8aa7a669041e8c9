// The make-thing dialog's preview under an X server (the toolpath view
// draws with OpenGL): the file is sliced first, the preview shows it, and
// only an accepted preview makes or exports the sliced file.
#include "make_dialog_support.h"

#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>
#include <testsupport/qt/wait.h>

#include <brindlex-ui/make_dialog/make_zaziv_dialog.h>
#include <brindlex-ui/service/job_watch.h>
#include <brindlex-ui/widgets/collapse_expand_header.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>

namespace {

using brindlex::MakeZazivDialog;
using brindlex::SlicerConfiguration;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::ScriptedFileDialogs;

class MakePreviewTest : public makes::MakeTest {
protected:
    // A dialog for the two-extruder printer with "Preview before printing"
    // checked, in export mode when asked.
    MakeZazivDialog* open(bool exportIt) {
        auto* dialog =
            show(new MakeZazivDialog(*fixture.service, input, SlicerConfiguration::RIGHT, &settings,
                                     printer("Dual"), folder.path().c_str(), false));
        makes::child<brindlex::CollapseExpandHeader>(dialog, "advancedHeader")->setChecked(true);
        settle();
        makes::child<QCheckBox>(dialog, "previewCheckBox")->setChecked(true);
        if (exportIt) dialog->exportToFileButton()->setChecked(true);
        settle();
        return dialog;
    }

    // The file the preview's slice wrote.
    QString slicedFile() {
        const std::vector<Json::Value> slices = requests("slice");
        return slices.empty() ? QString()
                              : QString::fromStdString(slices.back()["output_file"].asString());
    }
};

TEST_F(MakePreviewTest, AnAcceptedPreviewPrintsTheSlicedFile) {
    MakeZazivDialog* dialog = open(false);
    QPointer<MakeZazivDialog> guard(dialog);
    ModalAnswerer answerer;
    answerer.pressCaption("Make It!");
    press(dialog);
    // The button waits for the slice.
    EXPECT_FALSE(dialog->mainButton()->isEnabled());
    ASSERT_TRUE(answerer.waitForShown());
    EXPECT_EQ(answerer.last().windowTitle, "Toolpath Visualization");
    EXPECT_EQ(answerer.last().buttons, (QStringList{"Cancel", "Make It!"}));
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return guard.isNull(); }));

    const QString sliced = slicedFile();
    EXPECT_EQ(QFileInfo(sliced).fileName(), "slicedFile.gcode");
    const Json::Value print = onlyRequest("print");
    EXPECT_EQ(QString::fromStdString(print["input_file"].asString()), sliced);
    EXPECT_EQ(print["machine_name"].asString(), "Dual");
    // The sliced file carries no start and end G-code of its own either.
    EXPECT_FALSE(print["has_start_end"].asBool());
}

TEST_F(MakePreviewTest, ARejectedPreviewReturnsToTheDialog) {
    MakeZazivDialog* dialog = open(false);
    ModalAnswerer answerer;
    answerer.reject();
    press(dialog);
    ASSERT_TRUE(answerer.waitForShown());
    ASSERT_TRUE(testsupport::qt::waitUntil([&] {
        return dialog->mainButton()->isEnabled() &&
               dialog->findChildren<brindlex::JobWatch*>().isEmpty();
    }));
    settle();
    EXPECT_TRUE(requests("print").empty());
    EXPECT_TRUE(dialog->isVisible());

    // A second preview slices anew, into a folder of its own.
    answerer.reject();
    press(dialog);
    ASSERT_TRUE(answerer.waitForShown(2));
    const std::vector<Json::Value> slices = requests("slice");
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_NE(
        QFileInfo(QString::fromStdString(slices[0]["output_file"].asString())).absolutePath(),
        QFileInfo(QString::fromStdString(slices[1]["output_file"].asString())).absolutePath());
}

TEST_F(MakePreviewTest, AnAcceptedPreviewInExportModeExportsTheSlicedFile) {
    MakeZazivDialog* dialog = open(true);
    QPointer<MakeZazivDialog> guard(dialog);
    ScriptedFileDialogs files;
    const QString destination = QString::fromStdString(folder.filePath("sliced.x3g"));
    files.choose(destination);
    ModalAnswerer answerer;
    answerer.pressCaption("Export!");
    press(dialog);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return guard.isNull(); }));
    // Export mode lists the printers' models: the slice is made for the
    // model chosen.
    EXPECT_EQ(onlyRequest("slice")["machine_name"].asString(), "corvela_2x");
    ASSERT_EQ(files.calls().size(), 1u);
    EXPECT_EQ(files.calls()[0].start, QString::fromStdString(folder.filePath("slicedFile")));
    const Json::Value exported = onlyRequest("print_to_file");
    EXPECT_EQ(QString::fromStdString(exported["input_file"].asString()), slicedFile());
}

}  // namespace
