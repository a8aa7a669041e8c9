// The profile list, its combo box and the create dialog over a profile
// folder that the tests change while the widgets watch it.
#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/profile/create_profile_dialog.h>
#include <brindlex-ui/profile/directory_profile.h>
#include <brindlex-ui/profile/global_profile_directory.h>
#include <brindlex-ui/profile/profile_combo_box.h>
#include <brindlex-ui/profile/profile_json.h>
#include <brindlex-ui/profile/profile_list_model.h>
#include <brindlex-ui/util/file_utils.h>

#include "test_files.h"

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/scoped_env.h>
#include <testsupport/temp_dir.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using brindlex::CreateProfileDialog;
using brindlex::Profile;
using brindlex::ProfileComboBox;
using brindlex::ProfileListModel;

// The profile folder is set once per process; every test starts it empty.
QDir profileFolder() {
    // Both statics are built on the first call, in this order, since the folder's path lies inside
    // the temporary root. Later calls return the same folder without setting the global directory
    // again.
    static const testsupport::TempDir root("profile-list");
    static const QDir folder = [] {
        const QString path = QString::fromStdString(root.filePath("Profiles"));
        QDir().mkpath(path);
        brindlex::setGlobalProfileDirectory(QDir(path));
        return QDir(path);
    }();
    return folder;
}

// Reads the display text of the first column in row order, so comparisons are sensitive to order
// as well as content.
QStringList rowNames(const QAbstractItemModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) names << model.index(row, 0).data().toString();
    return names;
}

// Waits for the watcher to bring the rows to the expected names.
::testing::AssertionResult rowsBecome(const QAbstractItemModel& model, const QStringList& names) {
    // Polls until the lists are equal. On a timeout the message carries the rows as they are then,
    // which shows what the watcher has or has not delivered.
    if (testsupport::qt::waitUntil([&] { return rowNames(model) == names; })) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "rows are " << rowNames(model).join(", ").toStdString();
}

// In the order of their preset numbers 0, 1 and 2, which are also their row numbers in a list that
// begins with the presets.
const QStringList kPresets = {"Low", "Standard", "High"};

// The folders a dialog announces.
std::shared_ptr<std::vector<QDir>> recordCreated(CreateProfileDialog& dialog) {
    // The connected lambda holds its own share of the vector, so a late signal still has somewhere
    // to write even if the test has dropped its pointer.
    auto made = std::make_shared<std::vector<QDir>>();
    QObject::connect(&dialog, &CreateProfileDialog::profileCreated,
                     [made](QDir dir) { made->push_back(dir); });
    return made;
}

// The names of the profiles a combo box announced.
std::shared_ptr<QStringList> recordChanges(ProfileComboBox& box) {
    // Only changes after this call are recorded; a selection made while the box was being
    // constructed does not show up.
    auto names = std::make_shared<QStringList>();
    QObject::connect(&box, &ProfileComboBox::currentProfileChanged,
                     [names](const Profile& profile) { names->append(profile.name()); });
    return names;
}

// Gives each test the same folder, emptied first, since the global directory outlives single tests
// and leftovers would appear as extra rows.
class ProfileListTest : public testing::Test {
protected:
    void SetUp() override {
        folder = profileFolder();
        // The Hidden and System filters bring in dot files and links whose target is gone, which
        // would otherwise survive into the next test.
        for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                           QDir::Hidden | QDir::System)) {
            // isDir() follows links, so without the second condition a link to a folder would have
            // its target's content deleted instead of just the link.
            if (entry.isDir() && !entry.isSymLink()) {
                recursiveDelete(QDir(entry.absoluteFilePath()));
            } else {
                QFile::remove(entry.absoluteFilePath());
            }
        }
    }
    // Writes the description and the slicer settings. No mkdir comes first, so writeFile has to
    // create the profile's folder itself.
    void addProfile(const QString& name) {
        test::writeFile(folder.filePath(name + "/profile.json"),
                        R"({"slicer": "tessaloom", "machine_type": ["corvela_2"]})");
        test::writeFile(folder.filePath(name + "/tessaloom.json"), R"({"version": "2.4.0"})");
    }
    // Sorted by name so that two snapshots can be compared directly. System is included so that a
    // link without a target counts as an entry.
    QStringList entries() const {
        return folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }

    QDir folder;
};

TEST_F(ProfileListTest, RowsFollowFoldersComingAndGoingAfterThePresets) {
    addProfile("Alpha");
    // This pair of flags gives the three presets followed by the custom folders; the opposite pair
    // gives the built-in profiles instead.
    ProfileComboBox box(true, false);
    const auto changed = recordChanges(box);
    const ProfileListModel& model = *box.profileModel();
    EXPECT_EQ(rowNames(model), kPresets + QStringList{"Alpha"});
    EXPECT_EQ(box.currentText(), "Standard");
    EXPECT_EQ(*changed, QStringList());
    ASSERT_NE(model.watcher(), nullptr);
    // Only the profile folder itself is watched, not the folders inside it, so it is entries
    // coming and going that refresh the rows.
    EXPECT_EQ(model.watcher()->directories(), QStringList{folder.absolutePath()});

    ASSERT_TRUE(folder.mkdir("Beta"));
    ASSERT_TRUE(rowsBecome(model, kPresets + QStringList{"Alpha", "Beta"}));

    // A file is no profile: the folder made after it shows, the file does not.
    test::writeFile(folder.filePath("notes.txt"));
    // The file changes no row and so gives nothing to wait for. Gamma's arrival is the sign that
    // the list was refreshed with the file already present.
    ASSERT_TRUE(folder.mkdir("Gamma"));
    ASSERT_TRUE(rowsBecome(model, kPresets + QStringList{"Alpha", "Beta", "Gamma"}));

    ASSERT_TRUE(folder.rename("Alpha", "Delta"));
    // A rename counts as one folder leaving and another arriving: Delta goes to the end instead of
    // taking Alpha's old place, and the rows are not sorted by name.
    ASSERT_TRUE(rowsBecome(model, kPresets + QStringList{"Beta", "Gamma", "Delta"}));
    ASSERT_TRUE(folder.rmdir("Beta"));
    ASSERT_TRUE(rowsBecome(model, kPresets + QStringList{"Gamma", "Delta"}));

    // Every row holds its own profile, reached through the item.
    EXPECT_EQ(model.profileAt(0)->preset(), 0);
    EXPECT_EQ(model.profileAt(2)->preset(), 2);
    EXPECT_TRUE(model.profileAt(4)->isCustom());
    // The rows are now Low, Standard, High, Gamma and Delta, numbered 0 to 4, so row 5 is the
    // first one past the end.
    EXPECT_EQ(model.profileAt(4)->directoryPath(), folder.absoluteFilePath("Delta"));
    EXPECT_EQ(model.profileAt(5), nullptr);
    // The search goes by the last part of the path alone, so a folder elsewhere still finds Gamma
    // in row 3. Presets are left out of it, hence null for "Standard".
    EXPECT_EQ(model.findCustomProfile(QDir("/elsewhere/Gamma")), model.profileAt(3));
    EXPECT_EQ(model.findCustomProfile(QDir("/elsewhere/Standard")), nullptr);
    // Row 7 does not exist, so the index is invalid. Unlike profileAt(), this lookup then returns
    // a usable object, with preset 3, just past the real presets 0 to 2.
    const Profile* outside = model.profileFromIndex(model.index(7, 0));
    EXPECT_EQ(outside->preset(), 3);
    EXPECT_EQ(outside->name(), "Invalid Fake Profile");
    EXPECT_EQ(model.profileFromIndex(model.index(1, 0)), model.profileAt(1));
    EXPECT_EQ(box.currentText(), "Standard");
    // Rows came and went behind the selected one throughout, yet the selection stayed and nothing
    // was announced.
    EXPECT_EQ(*changed, QStringList());
}

TEST_F(ProfileListTest, ComboSelectsByNameAndByFolderAndAnnouncesIt) {
    ProfileComboBox box(true, false);
    const auto changed = recordChanges(box);
    box.selectProfile(QString("High"));
    EXPECT_EQ(box.currentProfile()->preset(), 2);
    EXPECT_EQ(*changed, QStringList{"High"});

    // A folder made a moment ago is picked up at once, without the watcher.
    addProfile("Fresh");
    // No event loop runs between writing the files and this call, so a watcher notice cannot have
    // arrived; the selection has to look at the folder itself.
    box.selectProfile(QDir(folder.filePath("Fresh")));
    EXPECT_EQ(box.currentText(), "Fresh");
    EXPECT_TRUE(box.currentProfile()->isCustom());
    // The extra parentheses keep the comma inside the braces from being taken as a separator of
    // macro arguments.
    EXPECT_EQ(*changed, (QStringList{"High", "Fresh"}));

    // A preset's name is no custom folder; unknown names change nothing.
    box.selectProfile(QDir(folder.filePath("Low")));
    box.selectProfile(QString("Nowhere"));
    EXPECT_EQ(box.currentText(), "Fresh");
    EXPECT_TRUE(box.isCurrentIndexEnabled());
    EXPECT_TRUE(box.isIndexEnabled(0));
    // The list has four rows here, 0 to 3. Numbers outside it count as disabled, including -1,
    // which Qt uses for no selection.
    EXPECT_FALSE(box.isIndexEnabled(42));
    EXPECT_FALSE(box.isIndexEnabled(-1));
}

TEST_F(ProfileListTest, BuiltInListStartsOnItsSecondRow) {
    ProfileComboBox box(false, true);
    // With no custom folder present the count is that of the built-ins alone, which makes 12 the
    // last valid row.
    EXPECT_EQ(box.count(), 13);
    EXPECT_EQ(box.currentText(), "Vantrell ABS Low");
    EXPECT_FALSE(box.currentProfile()->isCustom());
    EXPECT_EQ(box.itemText(12), "Vantrell PLA Standard");
}

// The user makes a profile from a built-in, copies it, edits it and deletes
// it; the make dialog's list follows every step.
TEST_F(ProfileListTest, CustomProfileIsCreatedCopiedEditedAndDeleted) {
    ProfileComboBox makeBox(true, false);
    CreateProfileDialog dialog;
    // Connected before the dialog is used, so a new folder is selected in the other box as soon as
    // it is announced. QOverload picks the folder version, as selectProfile() also takes a name.
    QObject::connect(&dialog, &CreateProfileDialog::profileCreated, &makeBox,
                     QOverload<const QDir&>::of(&ProfileComboBox::selectProfile));
    const auto created = recordCreated(dialog);
    dialog.show();

    EXPECT_EQ(dialog.windowTitle(), "Create Profile");
    // The dialog's list starts on another template than the plain built-in box, which starts on
    // "Vantrell ABS Low".
    EXPECT_EQ(dialog.templateBox()->currentText(), "Vantrell ABS High");
    EXPECT_EQ(dialog.slicerLabel()->text(), "Vantrell Slicer");
    EXPECT_EQ(dialog.nameField()->text(), "");
    EXPECT_FALSE(dialog.createButton()->isEnabled());
    EXPECT_TRUE(dialog.createButton()->isDefault());

    dialog.templateBox()->selectProfile(QString("Vantrell PLA Low"));
    // Sends real key events, so the button is enabled by the field's own change handling and not
    // by a direct call.
    QTest::keyClicks(dialog.nameField(), "My PLA");
    EXPECT_TRUE(dialog.createButton()->isEnabled());
    QTest::mouseClick(dialog.createButton(), Qt::LeftButton);

    // Must hold before front() is used, which is undefined on an empty vector.
    ASSERT_EQ(created->size(), 1u);
    const QDir made = created->front();
    EXPECT_EQ(made.absolutePath(), folder.absoluteFilePath("My PLA"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The settings are copied byte for byte from the template, while the description is compared
    // as parsed JSON, so its layout and key order do not matter.
    EXPECT_EQ(test::readFile(made.filePath("tessaloom.json")),
              test::readFile(":/profiles/Vantrell PLA Low/tessaloom.json"));
    EXPECT_JSON_EQ(
        testsupport::parseJson(test::readFile(made.filePath("profile.json")).toStdString()),
        testsupport::parseJson(R"({"slicer": "tessaloom", "machine_type":
                       ["corvela_single", "corvela_dual", "corvela_2", "corvela_2x",
                        "quintor_single", "quintor_dual"]})"));
    // No waiting is needed: the signal connected above selected the new folder during the click.
    EXPECT_EQ(makeBox.currentText(), "My PLA");
    // The name stays for the next use of the dialog.
    EXPECT_EQ(dialog.nameField()->text(), "My PLA");

    // A copy shows up as a row of its own.
    Profile* mine = makeBox.currentProfile();
    // The same pointer serves for the copy, the edit and the deletion, so the list has to keep
    // this object alive when it refreshes and adds a row.
    mine->copyToDisk(folder, "My PLA copy", brindlex::allMachineTypes());
    ASSERT_TRUE(
        rowsBecome(*makeBox.profileModel(), kPresets + QStringList{"My PLA", "My PLA copy"}));

    // Editing opens the settings file in the user's editor.
    const testsupport::TempDir bin("editor");
    const QString editor = QString::fromStdString(bin.filePath("ed"));
    const QString record = QString::fromStdString(bin.filePath("args.txt"));
    test::writeRecordingProgram(editor, record);
    {
        // The inner block limits the VISUAL setting to the one call that starts the editor.
        testsupport::ScopedEnv env;
        env.set("VISUAL", editor.toStdString());
        mine->edit();
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(record); }));
    // The recording program notes its own name first and then its arguments, so two lines mean
    // that exactly one path was passed.
    EXPECT_EQ(test::readFile(record),
              ("ed\n" + made.absoluteFilePath("tessaloom.json") + "\n").toUtf8());

    mine->deleteFromDisk();
    // The folder is gone when the call returns and can be checked at once, whereas the row leaves
    // only after the watcher has reported, so that is waited for.
    EXPECT_FALSE(QFileInfo::exists(made.absolutePath()));
    ASSERT_TRUE(rowsBecome(*makeBox.profileModel(), kPresets + QStringList{"My PLA copy"}));
    // The template list of the dialog follows too, after the built-ins.
    const QStringList templates = rowNames(*dialog.templateBox()->profileModel());
    // The snapshot may still hold rows of custom profiles. mid(0, 13) keeps just the built-ins,
    // and the one remaining copy is then expected behind them.
    ASSERT_TRUE(rowsBecome(*dialog.templateBox()->profileModel(),
                           templates.mid(0, 13) + QStringList{"My PLA copy"}));
}

// Names that cannot name a new profile folder are refused with a message;
// the dialog stays open and nothing is written.
TEST_F(ProfileListTest, CreateRefusesNamesThatCannotBeANewProfile) {
    addProfile("Taken");
    test::writeFile(folder.filePath("notes.txt"));
    // The link's target is never created. QFileInfo::exists() is false for such a link, so a plain
    // existence test would wrongly take "ghost" for a free name.
    test::makeLink(folder.filePath("gone"), folder.filePath("ghost"));
    const QStringList before = entries();

    struct Case {
        QString name;
        QString title;
        QString text;
    };
    const QString invalid = "Invalid profile name";
    const QString slashes = "Profile name cannot contain slashes.";
    const QString badName =
        "Profile name cannot be empty, \".\" or \"..\", or contain control characters.";
    const QString taken = "Choose a different name for the profile.";
    // Three kinds of refusal: slashes in either direction, names that are empty, dots or hold
    // control characters, and names in use. A plain file or a dangling link occupies a name just
    // as a profile does, and 0x7f is a control character although it lies above the printable
    // range.
    const Case cases[] = {
        {"a/b", invalid, slashes},
        {"back\\slash", invalid, slashes},
        {"/", invalid, slashes},
        {"..", invalid, badName},
        {".", invalid, badName},
        {"", invalid, badName},
        {"tab\there", invalid, badName},
        {"line\nbreak", invalid, badName},
        {QString("del") + QChar(0x7f), invalid, badName},
        {"Taken", "A profile named Taken already exists", taken},
        {"notes.txt", "A profile named notes.txt already exists", taken},
        {"ghost", "A profile named ghost already exists", taken},
    };
    CreateProfileDialog dialog;
    const auto created = recordCreated(dialog);
    dialog.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        dialog.nameField()->setText(c.name);
        // Makes sure the field kept tabs, line breaks and control characters, since otherwise a
        // different name would be tested.
        ASSERT_EQ(dialog.nameField()->text(), c.name);
        // Has to be in place before createProfile(), because the modal message blocks inside that
        // call until it is answered.
        testsupport::qt::ModalAnswerer answerer;
        answerer.reject();
        // Called directly because the button is disabled for an empty name, so a click would never
        // reach the check.
        dialog.createProfile();
        ASSERT_EQ(answerer.shown().size(), 1u);
        EXPECT_EQ(answerer.last().className, "brindlex::MessageBox");
        EXPECT_EQ(answerer.last().title, c.title);
        EXPECT_EQ(answerer.last().text, c.text);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(created->empty());
    // Compares the whole folder with the snapshot, so a partly created profile would show even
    // without an announcement.
    EXPECT_EQ(entries(), before);

    // Blanks around a name are kept as typed.
    dialog.nameField()->setText(" Spaced ");
    dialog.createProfile();
    ASSERT_EQ(created->size(), 1u);
    EXPECT_TRUE(QFileInfo(folder.filePath(" Spaced ")).isDir());
}

// A template without a readable "profile.json" cannot make a profile: the
// failure goes to the log and the dialog stays open.
TEST_F(ProfileListTest, FailedCopyIsLoggedAndTheDialogStaysOpen) {
    testsupport::LogCapture log;
    QDir().mkpath(folder.filePath("Broken"));
    // Written by hand because addProfile() would store a valid description.
    test::writeFile(folder.filePath("Broken/profile.json"), "{not json");
    CreateProfileDialog dialog;
    const auto created = recordCreated(dialog);
    dialog.show();
    dialog.templateBox()->selectProfile(QDir(folder.filePath("Broken")));
    EXPECT_EQ(dialog.slicerLabel()->text(), "Unknown Slicer");
    EXPECT_NE(log.text().find("profile.json does not contain valid JSON"), std::string::npos);

    // Selecting the template has already logged the same message; without this the last check
    // would pass even if the copy logged nothing.
    log.clear();
    dialog.nameField()->setText("From Broken");
    // No answerer is set up here, so the failure has to be handled without a modal message that
    // would wait for input.
    dialog.createProfile();
    EXPECT_TRUE(created->empty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(log.text().find("profile.json does not contain valid JSON"), std::string::npos);
}

}  // namespace
