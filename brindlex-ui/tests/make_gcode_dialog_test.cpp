// The make-gcode dialog against the stand-in: the copy the service gets, the
// start/end G-code choices and what they send.
#include "make_dialog_support.h"

#include <testsupport/json.h>
#include <testsupport/qt/modal_answerer.h>

#include <brindlex-ui/make_dialog/make_gcode_dialog.h>
#include <brindlex-ui/widgets/elided_label.h>
#include <brindlex-ui/widgets/machine_combo_box.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>

namespace {

using brindlex::MakeGCodeDialog;
using makes::child;
using testsupport::parseJson;

class MakeGCodeTest : public makes::MakeTest {
protected:
    // The base class has made the folder by the time this runs. The content is compared with the
    // service's copies later, so both places have to change together.
    MakeGCodeTest() : gcode(QString::fromStdString(folder.write("part.gcode", "G28\nG1 X1\n"))) {}

    // Reads gcode at the time of the call, so a test can point it at another file first. A machine
    // is always needed here.
    MakeGCodeDialog* open(const char* machine) {
        return show(new MakeGCodeDialog(*fixture.service, gcode, &settings, printer(machine),
                                        folder.path().c_str(), false));
    }

    QString gcode;
};

TEST_F(MakeGCodeTest, StartAndEndGCodeChoicesAreOfferedWhereTheyMatter) {
    struct Case {
        const char* machine;
        bool add;
        bool materialEnabled;
        int materialRow;
        bool extruderEnabled;
        int extruderRow;
    };
    // Material and extruder matter only when start and end G-code is added, and then only on a
    // machine that leaves a choice. "Dual" has a heated plate and two extruders and gets both
    // boxes, with defaults; "Single" has neither and its boxes stay empty.
    const Case cases[] = {
        {"Dual", false, false, -1, false, -1},
        {"Dual", true, true, 1, true, 1},  // PLA, "Right"
        {"Single", false, false, -1, false, -1},
        {"Single", true, false, -1, false, -1},  // no heated plate, one extruder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + (c.add ? " adding" : ""));
        MakeGCodeDialog* dialog = open(c.machine);
        child<QCheckBox>(dialog, "addStartEnd")->setChecked(c.add);
        settle();
        auto* material = child<QComboBox>(dialog, "materialBox");
        auto* extruder = child<QComboBox>(dialog, "extruderBox");
        EXPECT_EQ(material->isEnabled(), c.materialEnabled);
        EXPECT_EQ(child<QLabel>(dialog, "materialLabel")->isEnabled(), c.materialEnabled);
        EXPECT_EQ(material->currentIndex(), c.materialRow);
        EXPECT_EQ(extruder->isEnabled(), c.extruderEnabled);
        EXPECT_EQ(child<QLabel>(dialog, "warningLabel")->isEnabled(), c.extruderEnabled);
        EXPECT_EQ(extruder->currentIndex(), c.extruderRow);
    }
    // Unchecking clears both choices again.
    MakeGCodeDialog* dialog = open("Dual");
    child<QCheckBox>(dialog, "addStartEnd")->setChecked(true);
    settle();
    child<QCheckBox>(dialog, "addStartEnd")->setChecked(false);
    settle();
    EXPECT_EQ(child<QComboBox>(dialog, "materialBox")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(dialog, "extruderBox")->currentIndex(), -1);
    // Clearing takes away the selection and not the rows: the three entries are still there for
    // the next time the box is checked.
    EXPECT_EQ(child<QComboBox>(dialog, "extruderBox")->count(), 3);
    EXPECT_EQ(child<QComboBox>(dialog, "extruderBox")->itemText(2), "Dual");
}

TEST_F(MakeGCodeTest, ThePrintCarriesTheChoicesAndACopyOfTheFile) {
    struct Case {
        const char* name;
        const char* machine;
        bool add;
        int material;  // row to choose, -1: leave
        int extruder;  // row to choose, -1: leave
        const char* expected;
    };
    // The flag sent is the reverse of the check box: unchecked means that the file has its own
    // start and end G-code, so has_start_end is true. The material list has one entry for each
    // extruder, two for "Dual" and one for "Single". Extruder rows map to the numbers sent as
    // follows: row 0, left, gives "1"; row 1, right, gives "0"; row 2, both, gives "0, 1".
    const Case cases[] = {
        {"as it is", "Dual", false, -1, -1, R"({
            "machine_name": "Dual", "material_name": ["PLA", "PLA"], "has_start_end": true,
            "input_file": "<temp>/part.gcode",
            "slicer_settings": {"extruder": "0", "raft": true, "support": false,
                "default_raft_extruder": 0, "default_support_extruder": 0,
                "do_auto_raft": true, "do_auto_support": false, "path": null}})"},
        {"added, ABS on both extruders", "Dual", true, 0, 2, R"({
            "machine_name": "Dual", "material_name": ["ABS", "ABS"], "has_start_end": false,
            "input_file": "<temp>/part.gcode",
            "slicer_settings": {"extruder": "0, 1", "raft": true, "support": false,
                "default_raft_extruder": 0, "default_support_extruder": 0,
                "do_auto_raft": true, "do_auto_support": false, "path": null}})"},
        {"added, the left extruder, flexible counts as PLA", "Dual", true, 3, 0, R"({
            "machine_name": "Dual", "material_name": ["PLA", "PLA"], "has_start_end": false,
            "input_file": "<temp>/part.gcode",
            "slicer_settings": {"extruder": "1", "raft": true, "support": false,
                "default_raft_extruder": 0, "default_support_extruder": 0,
                "do_auto_raft": true, "do_auto_support": false, "path": null}})"},
        {"added on one extruder without heat", "Single", true, -1, -1, R"({
            "machine_name": "Single", "material_name": ["PLA"], "has_start_end": false,
            "input_file": "<temp>/part.gcode",
            "slicer_settings": {"extruder": "0", "raft": true, "support": false,
                "default_raft_extruder": 0, "default_support_extruder": 0,
                "do_auto_raft": true, "do_auto_support": false, "path": null}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.server.clearRequests();
        MakeGCodeDialog* dialog = open(c.machine);
        EXPECT_EQ(child<brindlex::ElidedLabel>(dialog, "fileLabel")->text(), gcode);
        child<QCheckBox>(dialog, "addStartEnd")->setChecked(c.add);
        settle();
        // The rows are chosen after the check box has settled, because checking it puts PLA and
        // the right extruder in. A row of -1 keeps those defaults, or the empty boxes where there
        // is no choice.
        if (c.material >= 0) child<QComboBox>(dialog, "materialBox")->setCurrentIndex(c.material);
        if (c.extruder >= 0) child<QComboBox>(dialog, "extruderBox")->setCurrentIndex(c.extruder);
        press(dialog);
        // The original path is passed as the input, so a request that carried it would show
        // "<input>" and not match the expected "<temp>/part.gcode".
        EXPECT_JSON_EQ(makes::chosenParams(onlyRequest("print"), gcode), parseJson(c.expected));
    }
    // Only the base dialog's settings are kept.
    EXPECT_EQ(storedKeys(), QStringList{"make_dialog/printer"});
}

TEST_F(MakeGCodeTest, EveryDialogWorksOnACopyOfItsOwn) {
    MakeGCodeDialog* first = open("Dual");
    press(first);
    // press() waits for the first print to end, so both requests are accepted for the same
    // printer.
    MakeGCodeDialog* second = open("Dual");
    press(second);
    const std::vector<Json::Value> prints = requests("print");
    ASSERT_EQ(prints.size(), 2u);
    const QFileInfo a(QString::fromStdString(prints[0]["input_file"].asString()));
    const QFileInfo b(QString::fromStdString(prints[1]["input_file"].asString()));
    EXPECT_NE(a.absolutePath(), b.absolutePath());
    EXPECT_NE(a.absoluteFilePath(), gcode);
    for (const QFileInfo& copy : {a, b}) {
        EXPECT_EQ(copy.fileName(), "part.gcode");
        // Read after both presses, so the first copy must not vanish or be overwritten when the
        // second dialog makes its own.
        EXPECT_EQ(testsupport::readFile(copy.absoluteFilePath().toStdString()), "G28\nG1 X1\n");
        // A folder for us alone.
        EXPECT_EQ(QFileInfo(copy.absolutePath()).permissions() & 0x0077, 0);
    }
}

TEST_F(MakeGCodeTest, AFileThatCannotBeCopiedIsNotFound) {
    // Never written, and set before open(), which hands the path to the dialog.
    gcode = QString::fromStdString(folder.filePath("missing.gcode"));
    MakeGCodeDialog* dialog = open("Dual");
    // Set up only after the dialog is open: a failed copy must not open a box at that point but is
    // reported on the press.
    testsupport::qt::ModalAnswerer answerer;
    answerer.pressCode(0);
    press(dialog);
    EXPECT_EQ(answerer.last().title, "File not found");
    EXPECT_TRUE(requests("print").empty());
}

}  // namespace
