// The make-thing dialog against the stand-in: what each choice sends to the
// service, the settings it keeps, custom profiles and their upgrade, and the
// preview's slice.
#include "make_dialog_support.h"

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>
#include <testsupport/qt/wait.h>

#include <brindlex-ui/make_dialog/make_zaziv_dialog.h>
#include <brindlex-ui/make_dialog/tessaloom_config.h>
#include <brindlex-ui/profile/global_profile_directory.h>
#include <brindlex-ui/profile/profile_json.h>
#include <brindlex-ui/service/job_watch.h>
#include <brindlex-ui/widgets/collapse_expand_header.h>
#include <brindlex-ui/widgets/machine_combo_box.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using brindlex::MakeZazivDialog;
using brindlex::SlicerConfiguration;
using makes::child;
using testsupport::parseJson;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::ScriptedFileDialogs;

// The user's profile folder of this test program, set once as the program
// does at start-up.
class ProfileFolder : public testing::Environment {
public:
    // googletest calls this once, before the first test, so the folder exists by the time a
    // fixture reads path(). Creating it here also keeps file system work out of static
    // initialisation.
    void SetUp() override {
        folder = std::make_unique<testsupport::TempDir>("profiles");
        brindlex::setGlobalProfileDirectory(QDir(QString::fromStdString(folder->path())));
    }
    // Dereferences the pointer that SetUp fills, so it must not be called from a static
    // initialiser.
    static QString path() { return QString::fromStdString(folder->path()); }
    // Static because the tests reach the folder through path() and hold no pointer to the
    // registered environment.
    static std::unique_ptr<testsupport::TempDir> folder;
};
std::unique_ptr<testsupport::TempDir> ProfileFolder::folder;
// The variable exists so that its initialiser registers the environment before main starts the
// tests. googletest takes ownership of the object, so nothing here deletes it.
const auto* const kProfileFolder = testing::AddGlobalTestEnvironment(new ProfileFolder);

// Every test gets a fresh fixture, but the profile folder is shared by the whole program, so the
// destructor empties it. The usual path is makeProfile, open, selectProfile, press, and then
// sentPrint or onlyRequest to see what reached the service.
class MakeZazivTest : public makes::MakeTest {
protected:
    // Removes the profiles and keeps the folder itself, because the global profile directory was
    // set once and must stay valid for the next test.
    ~MakeZazivTest() override {
        // NoDotAndDotDot is essential: with ".." in the list, removeRecursively would delete the
        // parent of the profile folder.
        for (const QString& name :
             QDir(ProfileFolder::path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir(ProfileFolder::path() + "/" + name).removeRecursively();
        }
    }

    // The settings object belongs to the fixture, so a second open in one test starts from what an
    // earlier dialog stored.
    MakeZazivDialog* open(const char* machine,
                          SlicerConfiguration::Extruder extruder = SlicerConfiguration::RIGHT) {
        // The tests here leave the returned pointer alone after a press that starts a print: an
        // accepted dialog may be gone by then.
        return show(new MakeZazivDialog(*fixture.service, input, extruder, &settings,
                                        printer(machine), folder.path().c_str(), false));
    }

    // A custom profile for both printer models whose slicer settings have
    // that version.
    QString makeProfile(const QString& name, int version,
                        std::vector<brindlex::Printer::Type> types = {
                            brindlex::Printer::CORVELA_2, brindlex::Printer::CORVELA_2X}) {
        // The folder's name is the profile's name, the text that selectProfile later looks for in
        // the box.
        const QString dir = ProfileFolder::path() + "/" + name;
        // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
        EXPECT_TRUE(QDir().mkpath(dir));
        // The types listed here decide whether the dialog calls the profile valid for the selected
        // printer.
        brindlex::writeProfileJson(dir + "/profile.json", SlicerConfiguration::TESSALOOM, types);
        // The leading comment line is not strict JSON, so readers of this file must tolerate it.
        // With a one-digit version the text is 58 bytes long, which the file size limit of a later
        // test depends on.
        testsupport::writeFile((dir + "/tessaloom.json").toStdString(),
                               "// the user's notes\n{\"version\": " + std::to_string(version) +
                                   ", \"infillDensity\": 0.25}\n");
        return dir + "/tessaloom.json";
    }

    // A missing name gives row -1, and setting that would clear the selection, so it fails first.
    // The failed assertion leaves this helper only; the calling test goes on with the old profile.
    void selectProfile(MakeZazivDialog* dialog, const QString& name) {
        auto* box = child<QComboBox>(dialog, "profileBox");
        const int row = box->findText(name);
        ASSERT_GE(row, 0) << name.toStdString();
        box->setCurrentIndex(row);
        settle();
    }

    // The make params the dialog sent, as the dialog chose them.
    Json::Value sentPrint(const char* method = "print") {
        // The result has markers such as <input> and <temp> in place of paths that differ from run
        // to run. A test that needs the real path has to read it from onlyRequest.
        return makes::chosenParams(onlyRequest(method), input);
    }
};

// The settings start empty, so these are the dialog's own defaults and not values restored from an
// earlier job.
TEST_F(MakeZazivTest, ANewDialogStartsOnTheStandardPresetWithARaft) {
    MakeZazivDialog* dialog = open("Dual");
    EXPECT_TRUE(child<QRadioButton>(dialog, "mediumQuality")->isChecked());
    EXPECT_EQ(child<QComboBox>(dialog, "profileBox")->currentText(), "Standard");
    EXPECT_EQ(child<QComboBox>(dialog, "raftList")->currentIndex(), 1);  // Color-Matched
    EXPECT_EQ(child<QComboBox>(dialog, "supportsList")->currentIndex(), 0);
    EXPECT_FALSE(child<brindlex::CollapseExpandHeader>(dialog, "advancedHeader")->isChecked());
    // Hidden, yet its text was read as "Standard" above: the collapsed section holds its values,
    // so a job started without opening it still has a profile.
    EXPECT_FALSE(child<QComboBox>(dialog, "profileBox")->isVisible());
    EXPECT_FALSE(child<QCheckBox>(dialog, "previewCheckBox")->isVisible());
    EXPECT_EQ(child<QSpinBox>(dialog, "infill")->value(), 10);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dialog, "layerHeight")->value(), 0.2);
    EXPECT_EQ(child<QLabel>(dialog, "slicerNameLabel")->text(), "Vantrell Slicer");

    // isVisible is true only when the ancestors are shown as well, so the header is opened and
    // events are settled before looking again.
    child<brindlex::CollapseExpandHeader>(dialog, "advancedHeader")->setChecked(true);
    settle();
    EXPECT_TRUE(child<QComboBox>(dialog, "profileBox")->isVisible());
    EXPECT_TRUE(child<QCheckBox>(dialog, "previewCheckBox")->isVisible());
    // The stack shows this page for a preset; a custom profile switches it to "customProfilePage".
    EXPECT_EQ(child<QStackedWidget>(dialog, "pages")->currentWidget()->objectName(),
              "builtInProfile");

    // A printer with one extruder shows check boxes for raft and supports.
    dialog->machineComboBox()->select(printer("Single"));
    // The change of printer swaps the widgets in the open dialog, so code that sets raft or
    // supports must first know the number of extruders.
    settle();
    EXPECT_TRUE(child<QCheckBox>(dialog, "raftCheckBox")->isVisible());
    EXPECT_FALSE(child<QComboBox>(dialog, "raftList")->isVisible());
}

TEST_F(MakeZazivTest, JobParamsFollowThePrinterTheFileAndRaftAndSupports) {
    // Raft and supports lists: 0 Off, 1 Color-Matched, 2 Left Extruder,
    // 3 Right Extruder. The file's extruder goes as the service numbers
    // extruders ("1" left, "0" right); the raft and support extruders are
    // toolhead indexes (1 left, 0 right or only).
    struct Case {
        // Goes into the trace, so that a failure in the loop names its case.
        const char* name;
        const char* machine;
        SlicerConfiguration::Extruder file;
        int raft, supports;  // list rows, or check boxes on one extruder
        bool exportIt;
        // The complete set of parameters, written with the markers that sentPrint puts in.
        const char* expected;
    };
    const auto LEFT = SlicerConfiguration::LEFT, RIGHT = SlicerConfiguration::RIGHT,
               BOTH = SlicerConfiguration::BOTH;
    // On two extruders row 1 sets the "do_auto" flag and leaves the extruder at 0, while rows 2
    // and 3 clear the flag and give 1 and 0. So a left file with rows 2, 2 sends "1", with both
    // defaults 1 and both flags false. On one extruder the file's extruder becomes "0" whatever
    // the file says, and do_auto_raft stays true even with the raft off. Materials have one entry
    // per extruder, and export names the model instead of the printer.
    const Case cases[] = {
        {"defaults on two extruders", "Dual", RIGHT, 1, 0, false, R"({
            "machine_name": "Dual", "material_name": ["ABS", "ABS"], "has_start_end": false,
            "input_file": "<input>",
            "slicer_settings": {"extruder": "0", "raft": true, "support": false,
                "default_raft_extruder": 0, "default_support_extruder": 0,
                "do_auto_raft": true, "do_auto_support": false, "path": null}})"},
        {"left file, raft and supports on the left", "Dual", LEFT, 2, 2, false, R"({
            "machine_name": "Dual", "material_name": ["ABS", "ABS"], "has_start_end": false,
            "input_file": "<input>",
            "slicer_settings": {"extruder": "1", "raft": true, "support": true,
                "default_raft_extruder": 1, "default_support_extruder": 1,
                "do_auto_raft": false, "do_auto_support": false, "path": null}})"},
        {"both, raft on the right, colour-matched supports", "Dual", BOTH, 3, 1, false, R"({
            "machine_name": "Dual", "material_name": ["ABS", "ABS"], "has_start_end": false,
            "input_file": "<input>",
            "slicer_settings": {"extruder": "0, 1", "raft": true, "support": true,
                "default_raft_extruder": 0, "default_support_extruder": 0,
                "do_auto_raft": false, "do_auto_support": true, "path": null}})"},
        {"raft and supports off", "Dual", RIGHT, 0, 0, false, R"({
            "machine_name": "Dual", "material_name": ["ABS", "ABS"], "has_start_end": false,
            "input_file": "<input>",
            "slicer_settings": {"extruder": "0", "raft": false, "support": false,
                "default_raft_extruder": 0, "default_support_extruder": 0,
                "do_auto_raft": false, "do_auto_support": false, "path": null}})"},
        {"one extruder prints a left file with its right one", "Single", LEFT, 1, 1, false, R"({
            "machine_name": "Single", "material_name": ["PLA"], "has_start_end": false,
            "input_file": "<input>",
            "slicer_settings": {"extruder": "0", "raft": true, "support": true,
                "default_raft_extruder": 0, "default_support_extruder": 0,
                "do_auto_raft": true, "do_auto_support": false, "path": null}})"},
        {"one extruder, a two-material file", "Single", BOTH, 0, 0, false, R"({
            "machine_name": "Single", "material_name": ["PLA"], "has_start_end": false,
            "input_file": "<input>",
            "slicer_settings": {"extruder": "0", "raft": false, "support": false,
                "default_raft_extruder": 0, "default_support_extruder": 0,
                "do_auto_raft": true, "do_auto_support": false, "path": null}})"},
        {"export for two extruders", "Dual", LEFT, 2, 0, true, R"({
            "machine_name": "corvela_2x", "material_name": ["ABS", "ABS"],
            "has_start_end": false, "input_file": "<input>", "output_file": "<temp>/cube.x3g",
            "file_type": "x3g",
            "slicer_settings": {"extruder": "1", "raft": true, "support": false,
                "default_raft_extruder": 1, "default_support_extruder": 0,
                "do_auto_raft": false, "do_auto_support": false, "path": null}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // onlyRequest must see this case's request alone, not those of the cases before it.
        fixture.server.clearRequests();
        // The previous case's press stored its choices, and the next dialog would start from them.
        settings.clear();
        MakeZazivDialog* dialog = open(c.machine, c.file);
        // Only one kind of widget is in use for a given printer, so the case's numbers are list
        // rows here and plain on or off in the other branch.
        if (printer(c.machine)->numberOfExtruders() == 2) {
            child<QComboBox>(dialog, "raftList")->setCurrentIndex(c.raft);
            child<QComboBox>(dialog, "supportsList")->setCurrentIndex(c.supports);
        } else {
            // Any row but 0 means checked.
            child<QCheckBox>(dialog, "raftCheckBox")->setChecked(c.raft != 0);
            child<QCheckBox>(dialog, "supportsCheckBox")->setChecked(c.supports != 0);
        }
        settle();
        // Declared outside the branch so that it is still alive when press opens the file dialog.
        ScriptedFileDialogs files;
        if (c.exportIt) {
            // Export mode changes the printer list to models, so it is settled before the job
            // starts.
            dialog->exportToFileButton()->setChecked(true);
            settle();
            // The answer is queued before the press that asks for it. The chosen name comes back
            // as output_file, and file_type is "x3g" as its suffix is.
            files.choose(QString::fromStdString(folder.filePath("cube.x3g")));
        }
        press(dialog);
        EXPECT_JSON_EQ(sentPrint(c.exportIt ? "print_to_file" : "print"), parseJson(c.expected));
    }
}

// The same choices are made twice, once cancelled and once sent, so the difference in stored keys
// comes from the press alone.
TEST_F(MakeZazivTest, SettingsAreWrittenOnlyWhenAJobStartsAndComeBackNextTime) {
    MakeZazivDialog* dialog = open("Dual");
    child<QComboBox>(dialog, "raftList")->setCurrentIndex(3);
    child<QComboBox>(dialog, "supportsList")->setCurrentIndex(2);
    child<QRadioButton>(dialog, "highQuality")->click();
    child<brindlex::CollapseExpandHeader>(dialog, "advancedHeader")->setChecked(true);
    settle();
    // Set after the preset, on top of its values: High brings the layer height of 0.1 checked
    // below, and the shells become 5.
    child<QSpinBox>(dialog, "shells")->setValue(5);
    // Changing the widgets and cancelling writes nothing.
    child<QPushButton>(dialog, "cancelButton")->click();
    settle();
    // Opening the dialog must not write defaults either, or keys would show up here.
    EXPECT_TRUE(storedKeys().isEmpty());

    // The cancelled choices were kept nowhere, so they have to be made again.
    dialog = open("Dual");
    child<QComboBox>(dialog, "raftList")->setCurrentIndex(3);
    child<QComboBox>(dialog, "supportsList")->setCurrentIndex(2);
    child<QRadioButton>(dialog, "highQuality")->click();
    child<brindlex::CollapseExpandHeader>(dialog, "advancedHeader")->setChecked(true);
    settle();
    child<QSpinBox>(dialog, "shells")->setValue(5);
    press(dialog);
    // The complete list in sorted order, so an added or renamed key fails here. The
    // single-extruder material is stored too, although the printer has two extruders.
    EXPECT_EQ(
        storedKeys(),
        (QStringList{"make_dialog/advanced", "make_dialog/extruderTemperature",
                     "make_dialog/extrudingSpeed", "make_dialog/heatPlatform", "make_dialog/infill",
                     "make_dialog/layerHeight", "make_dialog/left_material",
                     "make_dialog/platformTemperature", "make_dialog/printer", "make_dialog/raft",
                     "make_dialog/right_material", "make_dialog/selectedProfile",
                     "make_dialog/shells", "make_dialog/single_material", "make_dialog/supports",
                     "make_dialog/travelingSpeed"}));
    // The list rows are stored as they are: 3 for the raft and 2 for the supports.
    EXPECT_EQ(settings.value("make_dialog/raft").toInt(), 3);
    EXPECT_EQ(settings.value("make_dialog/supports").toInt(), 2);
    // Profiles are stored by the name shown in the box, presets and custom ones alike.
    EXPECT_EQ(settings.value("make_dialog/selectedProfile").toString(), "High");
    EXPECT_EQ(settings.value("make_dialog/shells").toInt(), 5);
    EXPECT_DOUBLE_EQ(settings.value("make_dialog/layerHeight").toDouble(), 0.1);
    EXPECT_EQ(settings.value("make_dialog/right_material").toString(), "ABS");
    EXPECT_EQ(settings.value("make_dialog/printer").toString(), "Dual");
    EXPECT_EQ(settings.value("make_dialog/advanced").toBool(), true);

    // A raft or supports on one extruder comes back colour-matched.
    MakeZazivDialog* next = open("Dual");
    // The stored 3 and 2 both come back as row 1: that there was a raft survives, the choice of
    // extruder does not.
    EXPECT_EQ(child<QComboBox>(next, "raftList")->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(next, "supportsList")->currentIndex(), 1);
    EXPECT_TRUE(child<QRadioButton>(next, "highQuality")->isChecked());
    EXPECT_EQ(child<QComboBox>(next, "profileBox")->currentText(), "High");
    EXPECT_TRUE(child<brindlex::CollapseExpandHeader>(next, "advancedHeader")->isChecked());
    // The changed value wins over the one the High preset would bring.
    EXPECT_EQ(child<QSpinBox>(next, "shells")->value(), 5);
}

TEST_F(MakeZazivTest, ACustomProfileSendsACopyOfItsSlicerSettings) {
    // Version 2 passes the version check, so no box interrupts the press.
    const QString original = makeProfile("Fine Detail", 2);
    MakeZazivDialog* dialog = open("Dual", SlicerConfiguration::LEFT);
    child<brindlex::CollapseExpandHeader>(dialog, "advancedHeader")->setChecked(true);
    selectProfile(dialog, "Fine Detail");
    EXPECT_EQ(child<QStackedWidget>(dialog, "pages")->currentWidget()->objectName(),
              "customProfilePage");
    EXPECT_FALSE(child<QRadioButton>(dialog, "mediumQuality")->isChecked());
    EXPECT_FALSE(child<QComboBox>(dialog, "raftList")->isEnabled());
    // The list shows Off and is locked, but this is not what gets sent: the request below has the
    // raft on.
    EXPECT_EQ(child<QComboBox>(dialog, "raftList")->currentIndex(), 0);
    EXPECT_TRUE(child<QLabel>(dialog, "customProfileHelp")
                    ->text()
                    .startsWith("<p>You are using a custom profile.</p>"));

    press(dialog);
    // The version check read the user's document, comments and all.
    EXPECT_JSON_EQ(onlyRequest("tessaloom_config_version_check")["config"],
                   parseJson(R"({"version": 2, "infillDensity": 0.25})"));
    // With a custom profile the raft and support fields have fixed values, unlike row 0 of the
    // list, which would send "raft": false. The extruder still follows the file, here "1" for
    // left, and path is set where a preset sends null.
    EXPECT_JSON_EQ(sentPrint(), parseJson(R"({
        "machine_name": "Dual", "material_name": ["ABS", "ABS"], "has_start_end": false,
        "input_file": "<input>",
        "slicer_settings": {"extruder": "1", "raft": true, "support": false,
            "default_raft_extruder": 0, "default_support_extruder": 0,
            "do_auto_raft": true, "do_auto_support": false,
            "path": "<temp>/tessaloom.json"}})"));
    // Read from the raw request, because sentPrint replaces the folder with <temp>.
    const QString copy =
        QString::fromStdString(onlyRequest("print")["slicer_settings"]["path"].asString());
    EXPECT_NE(copy, original);
    // Compared byte for byte, so the copy keeps the user's comment line and is not a parsed and
    // rewritten document.
    EXPECT_EQ(testsupport::readFile(copy.toStdString()),
              testsupport::readFile(original.toStdString()));
    EXPECT_EQ(settings.value("make_dialog/selectedProfile").toString(), "Fine Detail");
}

TEST_F(MakeZazivTest, AProfileForAnotherModelIsMarkedButStillPrints) {
    // The "Dual" printer is a corvela_2x, which this list leaves out. The version is current, so
    // the model is the only thing wrong.
    makeProfile("Old Model Only", 2, {brindlex::Printer::CORVELA_SINGLE});
    MakeZazivDialog* dialog = open("Dual");
    selectProfile(dialog, "Old Model Only");
    EXPECT_EQ(child<QLabel>(dialog, "customProfileHelp")->text(),
              "This custom slicer profile is not valid for<br/>the selected bot.");
    press(dialog);
    EXPECT_EQ(requests("print").size(), 1u);
}

// The version decides the path: 1 is offered an upgrade, 2 is used as it is and 3 is refused.
TEST_F(MakeZazivTest, AnOlderCustomProfileIsUpgradedInPlaceWhenTheUserAgrees) {
    const QString path = makeProfile("Legacy", 1);
    const std::string before = testsupport::readFile(path.toStdString());
    {
        MakeZazivDialog* dialog = open("Dual");
        selectProfile(dialog, "Legacy");
        // Must exist before the press: the box opens during it and needs an answer for the press
        // to return.
        ModalAnswerer answerer;
        answerer.pressCode(0);  // "&Cancel"
        press(dialog);
        EXPECT_EQ(answerer.last().title, "Custom profile requires upgrade");
        // Cancelling stops everything: no print, no upgrade request and an unchanged file.
        EXPECT_TRUE(requests("print").empty());
        EXPECT_TRUE(requests("upgrade_tessaloom_config").empty());
        EXPECT_EQ(testsupport::readFile(path.toStdString()), before);
        EXPECT_TRUE(dialog->isVisible());
    }

    // Taken before the upgrade, since the inode number is what tells a replaced file from one
    // rewritten in place.
    struct stat old {};
    ASSERT_EQ(::stat(path.toUtf8().constData(), &old), 0);
    MakeZazivDialog* dialog = open("Dual");
    selectProfile(dialog, "Legacy");
    ModalAnswerer answerer;
    answerer.pressCode(1);  // "&Upgrade"
    press(dialog);
    EXPECT_EQ(requests("upgrade_tessaloom_config").size(), 1u);
    EXPECT_EQ(requests("print").size(), 1u);
    // Replaced as a whole (a new file renamed over the old one), indented.
    struct stat now {};
    ASSERT_EQ(::stat(path.toUtf8().constData(), &now), 0);
    // The old file still exists while the new one is written, so the two cannot share an inode
    // number.
    EXPECT_NE(now.st_ino, old.st_ino);
    // The file is written from the parsed document, so the user's comment line is gone and the
    // keys are in sorted order.
    EXPECT_EQ(testsupport::readFile(path.toStdString()),
              "{\n   \"infillDensity\" : 0.25,\n   \"version\" : 2\n}\n");
    // Hidden files are listed as well, so a temporary file left behind would be noticed even with
    // a dot in front.
    EXPECT_EQ(QDir(ProfileFolder::path() + "/Legacy").entryList(QDir::Files | QDir::Hidden),
              (QStringList{"profile.json", "tessaloom.json"}));
}

TEST_F(MakeZazivTest, AnUpgradeThatCannotBeWrittenLeavesTheProfileWhole) {
    const QString path = makeProfile("Legacy", 1);
    const std::string before = testsupport::readFile(path.toStdString());
    // The limit of 64 must lie above the old document (58 bytes) and below the upgraded one, so
    // that the upgrade is what runs into it.
    ASSERT_LT(before.size(), 64u);
    MakeZazivDialog* dialog = open("Dual");
    selectProfile(dialog, "Legacy");
    testsupport::LogCapture log;
    ModalAnswerer answerer;
    // Two boxes are expected in this order: 1 agrees to the upgrade, 0 closes the message about
    // the failure.
    answerer.pressCode(1).pressCode(0);
    {
        // Files of this process may not grow beyond 64 bytes for a while:
        // the upgraded document (longer) cannot be written in full.
        struct rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // the dialog can handle, so it has to be set before the limit is lowered.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit goes down. The hard limit stays, because an ordinary process could
        // not raise it again afterwards.
        small.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The plain upgrade in the test above takes 48 bytes and would fit, so the answer is
        // replaced by a longer one.
        fixture.server.setAnswer("upgrade_tessaloom_config", [] {
            standin::Answer a;
            a.kind = standin::Answer::Kind::Result;
            // Even without any spaces this document takes 84 bytes.
            a.result = parseJson(R"({"version": 2, "infillDensity": 0.25,
                                     "notes": "a document longer than sixty-four bytes"})");
            return a;
        }());
        // The limit holds for every file the process writes, so little more than this press
        // happens under it.
        press(dialog);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Put back after the limit: the other way round, a write in between could end the program.
        std::signal(SIGXFSZ, previous);
    }
    // Fatal, because last() below is meant to be the second box.
    ASSERT_EQ(answerer.shown().size(), 2u);
    EXPECT_EQ(answerer.last().title, "Print Failed");
    EXPECT_TRUE(log.contains("Failed to open tessaloom.json for write"));
    EXPECT_TRUE(log.contains("finalMakeOrExportCheck didn't pass"));
    EXPECT_TRUE(requests("print").empty());
    // The failed write went to another file, so the old profile is intact down to its comment
    // line.
    EXPECT_EQ(testsupport::readFile(path.toStdString()), before);
    // The partly written file must be gone too.
    EXPECT_EQ(QDir(ProfileFolder::path() + "/Legacy").entryList(QDir::Files | QDir::Hidden),
              (QStringList{"profile.json", "tessaloom.json"}));
}

// A newer version cannot be brought down to 2, so the dialog shows an error, offers no upgrade and
// stays open for another choice.
TEST_F(MakeZazivTest, AProfileForANewerSlicerIsRefused) {
    makeProfile("Future", 3);
    MakeZazivDialog* dialog = open("Dual");
    selectProfile(dialog, "Future");
    ModalAnswerer answerer;
    answerer.pressCode(0);
    press(dialog);
    EXPECT_EQ(answerer.last().title, "Error in custom profile");
    EXPECT_TRUE(requests("print").empty());
    EXPECT_TRUE(dialog->isVisible());
}

// Three boxes come up in all: a question answered with no, the same question answered with yes,
// and the message that deleting failed.
TEST_F(MakeZazivTest, DeletingAProfileAsksFirstAndReportsOneAlreadyGone) {
    makeProfile("Doomed", 2);
    MakeZazivDialog* dialog = open("Dual");
    child<brindlex::CollapseExpandHeader>(dialog, "advancedHeader")->setChecked(true);
    selectProfile(dialog, "Doomed");
    ModalAnswerer answerer;
    answerer.pressCode(0);  // keep it
    child<QPushButton>(dialog, "deleteProfileButton")->click();
    EXPECT_TRUE(QDir(ProfileFolder::path() + "/Doomed").exists());

    // Removed behind the dialog's back: deleting fails.
    testsupport::LogCapture log;
    // Only the disk changes. The open dialog still has the profile selected, so its delete button
    // still asks about it.
    ASSERT_TRUE(QDir(ProfileFolder::path() + "/Doomed").removeRecursively());
    // 1 confirms the deletion and 0 closes the failure message that follows.
    answerer.pressCode(1).pressCode(0);
    child<QPushButton>(dialog, "deleteProfileButton")->click();
    // One box from the first click and two from the second. Fatal, since the next line indexes the
    // list.
    ASSERT_EQ(answerer.shown().size(), 3u);
    EXPECT_EQ(answerer.shown()[1].title, "Are you sure you want to delete \"Doomed\"?");
    EXPECT_EQ(answerer.last().title, "Failed to delete custom profile");
    EXPECT_TRUE(log.contains("Profile already deleted"));
}

// The preview's slice: the archetype of the printer's model slices the file
// into "slicedFile.gcode"; a slice that fails or is cancelled gives the main
// button back, whenever its end arrives.
TEST_F(MakeZazivTest, APreviewSliceThatDoesNotEndGivesTheButtonBack) {
    struct Case {
        const char* conclusion;
        // When true, the job's end comes ahead of the reply to the request that started it, so the
        // dialog hears of the end before it has its answer.
        bool beforeReply;
    };
    // Both conclusions in both orders, as the button must come back in each.
    const Case cases[] = {
        {"FAILED", false}, {"CANCELED", false}, {"FAILED", true}, {"CANCELED", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conclusion) + (c.beforeReply ? " before the reply" : ""));
        fixture.server.clearRequests();
        settings.clear();
        // Set before the press, because the job may end while the press is still under way.
        fixture.server.setJobOutcome("slice", c.conclusion, c.beforeReply);
        MakeZazivDialog* dialog = open("Dual");
        child<brindlex::CollapseExpandHeader>(dialog, "advancedHeader")->setChecked(true);
        settle();
        child<QCheckBox>(dialog, "previewCheckBox")->setChecked(true);
        press(dialog);
        const Json::Value slice = onlyRequest("slice");
        // The slice names the model, as an export does, although the dialog was opened for "Dual"
        // and no export was asked for.
        EXPECT_JSON_EQ(makes::chosenParams(slice, input), parseJson(R"({
            "machine_name": "corvela_2x", "material_name": ["ABS", "ABS"],
            "has_start_end": false, "input_file": "<input>",
            "output_file": "<temp>/slicedFile.gcode",
            "slicer_settings": {"extruder": "0", "raft": true, "support": false,
                "default_raft_extruder": 0, "default_support_extruder": 0,
                "do_auto_raft": true, "do_auto_support": false, "path": null}})"));
        // Settings are kept for the preview too.
        EXPECT_EQ(settings.value("make_dialog/printer").toString(), "Dual");
        // The end may arrive after the press returns, so both signs are waited for: the button is
        // enabled and the dialog has no JobWatch child left.
        EXPECT_TRUE(testsupport::qt::waitUntil([&] {
            return dialog->mainButton()->isEnabled() &&
                   dialog->findChildren<brindlex::JobWatch*>().isEmpty();
        }));
        // Without a finished slice there is nothing to accept, so no print may follow.
        EXPECT_TRUE(requests("print").empty());
        EXPECT_TRUE(dialog->isVisible());
    }
}

}  // namespace
