/*
 * Checks a set of small user interface helpers: toolhead names, the standard fonts, opening
 * addresses and text files, the save dialog's filters and the about box. The desktop tests
 * register a UrlCatcher with QDesktopServices, so an address meant for the desktop lands in its
 * list, while a LogCapture collects what the helper reports. Text file dialogs are found as
 * children of a local parent widget and closed through their own button. URL handlers and the
 * fonts' first-use logging belong to the whole process, so handlers must be unregistered and the
 * font logging test must come before other use of the fonts.
 */
#include <util/desktop.h>
#include <util/fonts.h>
#include <util/save_file_filters.h>
#include <model/toolhead_names.h>
#include <view/about_dialog.h>

#include <app_support/program_home.h>

#include <testsupport/log_capture.h>
#include <testsupport/temp_dir.h>

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// Receives the addresses the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> urls;

public slots:
    // QDesktopServices calls this slot by name, so the name and the QUrl parameter must agree with
    // the "open" given to setUrlHandler().
    void open(const QUrl& url) { urls.push_back(url.toString().toStdString()); }
};

namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

std::string text(const QString& s) { return s.toStdString(); }

TEST(ToolheadNames, PlasticAIsTheRightAndPlasticBTheLeftToolhead) {
    EXPECT_EQ(toolheadToConstructionName(RIGHT_TOOLHEAD), "plastic A");
    EXPECT_EQ(toolheadToConstructionName(LEFT_TOOLHEAD), "plastic B");
    EXPECT_EQ(toolheadFromConstructionName("plastic A"), 1);
    EXPECT_EQ(toolheadFromConstructionName("plastic B"), 0);

    const auto invalidName = ThrowsMessage<std::invalid_argument>(StrEq("Invalid Toolhead name"));
    // A name has to match in full: another case, an unknown letter, an empty string and a trailing
    // space each throw.
    for (const char* name : {"Plastic A", "plastic a", "plastic C", "", "plastic A "}) {
        EXPECT_THAT([&] { toolheadFromConstructionName(name); }, invalidName) << name;
    }
    // The two toolheads have the values 0 and 1, so 2 and -1 lie just beyond either end.
    for (int toolhead : {2, -1}) {
        EXPECT_THAT([&] { toolheadToConstructionName(static_cast<Toolhead>(toolhead)); },
                    invalidName)
            << toolhead;
    }
}

TEST(Fonts, TheFirstStandardFontLogsTheThreeDescriptionsOnce) {
    testsupport::LogCapture log;
    // The capture has to exist before this call, because the first request for one font logs the
    // descriptions of all three and later requests log nothing.
    const QFont font = defaultFont();
    const std::vector<std::string> messages = log.messages();
    ASSERT_EQ(messages.size(), 3u) << log.text();
    const char* const heads[] = {
        "defaultSmallFont info: \n  family: ", "defaultFont info: \n  family: ",
        "defaultTitleFont info: \n  family: "};
    for (int i = 0; i < 3; ++i) {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(messages[i].rfind(heads[i], 0), 0u) << messages[i];
        EXPECT_EQ(log.entries()[i].severity, brindlex::Log::SPAM);
        // The position carries over from key to key, so each key must come after the one before
        // it. A missing key leaves npos here, and the searches after it fail as well.
        std::string::size_type at = 0;
        for (const char* key :
             {"\n  styleName: ", "\n  exactMatch: ", "\n  styleStrategy: ", "\n  smoothSizes: "}) {
            at = messages[i].find(key, at);
            EXPECT_NE(at, std::string::npos) << key << " in " << messages[i];
        }
    }
    EXPECT_EQ(text(font.family()), "Arial");
    EXPECT_EQ(font.pointSize(), 11);

    log.clear();
    // The fonts differ in size alone: 8, 11 and 14 points, with the same family and weight and no
    // italics.
    EXPECT_EQ(defaultSmallFont().pointSize(), 8);
    EXPECT_EQ(defaultTitleFont().pointSize(), 14);
    for (const QFont& f : {defaultFont(), defaultSmallFont(), defaultTitleFont()}) {
        EXPECT_EQ(text(f.family()), "Arial");
        EXPECT_EQ(f.weight(), QFont::Normal);
        EXPECT_FALSE(f.italic());
    }
    EXPECT_EQ(log.count(), 0u) << log.text();
}

TEST(Fonts, StyleStrategiesAreNamedInTheirFixedOrder) {
    struct Case {
        int strategy;
        std::string names;
    };
    // The flags are combined in one order and the names expected in another. The order is not that
    // of the bit values either: NoAntialias, 0x0100, is listed ahead of PreferMatch, 0x0020. No
    // flags at all give an empty string.
    const Case cases[] = {
        {0x0000, ""},
        {0x0001, "PreferDefault"},
        {0x0020 | 0x0100 | 0x0010, "ForceOutline, NoAntialias, PreferMatch"},
        {0x0080 | 0x0100 | 0x8000 | 0x0200,
         "NoAntialias, PreferAntialias, OpenGLCompatible, "
         "NoFontMerging"},
        {0x0002 | 0x0004 | 0x0008 | 0x0040 | 0x0400,
         "PreferBitmap, PreferDevice, PreferOutline, PreferQuality, ForceIntegerMetrics"},
    };
    for (const Case& c : cases) {
        QFont font;
        // The cast is needed because a combination of flags is not itself an enumerator.
        font.setStyleStrategy(static_cast<QFont::StyleStrategy>(c.strategy));
        EXPECT_EQ(styleStrategyNames(font), c.names) << c.strategy;
    }
}

TEST(Desktop, OpenUrlReportsWhatTheDesktopCannotOpen) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("suite-test", &catcher, "open");
    testsupport::LogCapture log;
    EXPECT_TRUE(openUrl(QUrl("suite-test:one")));
    // The QString overload must end up at the same handler, and the space comes back as a space
    // because toString() decodes it for display.
    EXPECT_TRUE(openUrl(QString("suite-test:two words")));
    EXPECT_EQ(catcher.urls, (std::vector<std::string>{"suite-test:one", "suite-test:two words"}));
    EXPECT_EQ(log.count(), 0u);

    // The offscreen platform of the tests opens nothing by itself.
    EXPECT_FALSE(openUrl(QString("nosuch-scheme:x")));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Failed to open url: nosuch-scheme:x"});
    EXPECT_EQ(log.entries().at(0).severity, brindlex::Log::ERROR);
    // The registration outlives the test body unless it is removed, and the catcher is a local
    // object.
    QDesktopServices::unsetUrlHandler("suite-test");
}

TEST(Desktop, TheServiceLogIsOpenedAsALocalFileOfTheInstallFolder) {
    apptest::ProgramHome home;
    // The space in the folder name is deliberate test data: the opened address and the log line
    // both have to show it as a space and not as %20.
    const QString install = home.filePath("Program Files");
    home.setInstallPaths({{"Vantrell", install}});
    const std::string url = "file://" + text(install) + "/Loomstead/brindlexd.log";
    testsupport::LogCapture log;
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        showBrindlexLog();
        // From here "file" addresses go back to the platform, which opens nothing in these tests.
        // The second showBrindlexLog() below relies on that to reach its failure message.
        QDesktopServices::unsetUrlHandler("file");
        EXPECT_EQ(catcher.urls, std::vector<std::string>{url});
        EXPECT_EQ(log.messages(), std::vector<std::string>{"looking for brindlex log in " + url});
    }
    // Clearing leaves just the second call's messages, so the list below shows that the address is
    // logged before the failed attempt.
    log.clear();
    showBrindlexLog();
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"looking for brindlex log in " + url, "openUrl failed"}));
}

// Gives null for no dialog as well as for several, so a non-null result also proves that exactly
// one was made. The search goes through children at every depth.
QDialog* onlyDialogOf(QWidget& parent) {
    const QList<QDialog*> dialogs = parent.findChildren<QDialog*>();
    return dialogs.size() == 1 ? dialogs.first() : nullptr;
}

TEST(Desktop, TextFilesAreShownInANonModalDialog) {
    testsupport::TempDir dir;
    const std::string path = dir.write("notes.txt", "first line\nsecond line\n");
    QWidget parent;
    // The call returns while the dialog is still open, since it is not modal, so the checks can
    // follow directly.
    displayTextFile(QString::fromStdString(path), &parent);

    QDialog* dialog = onlyDialogOf(parent);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(text(dialog->windowTitle()), " ");
    EXPECT_EQ(dialog->minimumSize(), QSize(386, 486));
    auto edit = dialog->findChild<QTextEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(text(edit->toPlainText()), "first line\nsecond line\n");
    auto close = dialog->findChild<QPushButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(text(close->text()), "&Close");
    close->click();
    EXPECT_FALSE(dialog->isVisible());
    // The close button accepts the dialog instead of rejecting it, which the result still tells
    // after it is hidden.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(onlyDialogOf(parent), dialog);
}

TEST(Desktop, AnUnreadableTextFileShowsWhatFailed) {
    testsupport::LogCapture log;
    QWidget parent;
    // A file that cannot be read still opens the dialog, with the error and the path in place of
    // the contents, and logs the failure too.
    displayTextFile("/nonexistent/readme.txt", &parent);
    QDialog* dialog = onlyDialogOf(parent);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog->findChild<QTextEdit*>()->toPlainText()),
              "Error loading\n/nonexistent/readme.txt");
    EXPECT_EQ(log.messages(), std::vector<std::string>{
                                  "Couldn't open text file for display: /nonexistent/readme.txt"});
}

TEST(SaveFilters, TheThingFormatComesFirstThenTheOtherWritableFormats) {
    const brindlex::FileFilterList list = saveFileFilterList();
    std::vector<std::string> filters;
    for (const brindlex::FileFilter& f : list.filters) {
        filters.push_back(text(f.dialogFilter));
    }
    EXPECT_EQ(filters, (std::vector<std::string>{"Zaziv (*.zaziv)", "ASCII STL (*.stl)",
                                                 "Binary STL (*.stl)"}));
    EXPECT_EQ(text(list.defaultFilter.description), "Zaziv");

    EXPECT_EQ(fileFormatFromName(brindlex::FileFilter("Zaziv", "zaziv")),
              LibZaziv::kFileFormatZaziv);
    // Binary and ASCII STL share the extension "stl", so the description has to decide between
    // them.
    EXPECT_EQ(fileFormatFromName(brindlex::FileFilter("Binary STL", "stl")),
              LibZaziv::kFileFormatStlBinary);
    EXPECT_EQ(fileFormatFromName(brindlex::FileFilter("ASCII STL", QStringList{"stl", "ast"})),
              LibZaziv::kFileFormatStlAscii);
    // A known description is not enough: with an extension that belongs to another format the
    // result is invalid. "STL" below fails the other way, with a good extension and an unknown
    // description.
    EXPECT_EQ(fileFormatFromName(brindlex::FileFilter("ASCII STL", "obj")),
              LibZaziv::kFileFormatInvalid);
    EXPECT_EQ(fileFormatFromName(brindlex::FileFilter("STL", "stl")), LibZaziv::kFileFormatInvalid);

    // This overload goes by the name alone and minds its case. It also knows formats that the save
    // list above does not offer, such as Wavefront OBJ.
    EXPECT_EQ(fileFormatFromName(QString("Wavefront OBJ")), LibZaziv::kFileFormatObj);
    EXPECT_EQ(fileFormatFromName(QString("Binary STL")), LibZaziv::kFileFormatStlBinary);
    EXPECT_EQ(fileFormatFromName(QString("binary stl")), LibZaziv::kFileFormatInvalid);
}

TEST(AboutDialog, ShowsTheIconTheVersionAndACloseButton) {
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    QWidget parent;
    AboutDialog dialog(icon, Vantrell::Version(2, 4, 1, 43), &parent);

    auto grid = qobject_cast<QGridLayout*>(dialog.layout());
    ASSERT_NE(grid, nullptr);
    auto iconLabel = qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget());
    auto textLabel = qobject_cast<QLabel*>(grid->itemAtPosition(0, 1)->widget());
    auto close = qobject_cast<QPushButton*>(grid->itemAtPosition(1, 0)->widget());
    // qobject_cast gives null for a widget of another type, so this also checks what kind of
    // widget sits in each cell.
    ASSERT_TRUE(iconLabel && textLabel && close);
    EXPECT_EQ(iconLabel->pixmap(Qt::ReturnByValue).size(), QSize(16, 16));
    EXPECT_NE(textLabel->text().indexOf("<p>Version 2.4.1.43</p>"), -1);
    EXPECT_EQ(text(close->text()), "&Close");
    EXPECT_TRUE(close->isDefault());
    // The same button fills both cells of the second row, so it spans the two columns.
    EXPECT_EQ(grid->itemAtPosition(1, 1)->widget(), close);
    EXPECT_EQ(grid->columnStretch(1), 100);

    dialog.show();
    close->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace

#include "shell_utilities_test.moc"
