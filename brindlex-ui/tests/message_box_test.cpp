/*
 * Drives message boxes from construction to closing, and checks the text label inside them. Where
 * a test closes a box itself, it shows it non-modally first, so that control returns and the test
 * can press a key or button, then compares finishCode with the code sent by finished. Calls that
 * block are answered by a ModalAnswerer set up beforehand. The don't-show-again flag is followed
 * through a real settings file, from one box to the next. The label tests cover copying, the links
 * it opens, its minimum width and how message arguments appear in it.
 */
#include "brindlex-ui/core/message_box.h"
#include "brindlex-ui/core/copyable_label.h"
#include "brindlex-ui/core/messages.h"

#include "test_files.h"

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using brindlex::MessageBox;
using testing::HasSubstr;
using Buttons = std::vector<MessageBox::Button>;

using test::errorOf;

// The search covers all descendants, and callers index the result by the order in which the
// buttons were given to the box.
QList<QPushButton*> pushButtons(QWidget* box) { return box->findChildren<QPushButton*>(); }

TEST(MessageBox, RefusesMalformedBoxes) {
    QWidget parent;
    QTemporaryDir dir;
    QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
    // Valid on its own, so a case that uses it can fail only for its icon or its settings.
    const MessageBox::Button ok("&OK", 0, MessageBox::Button::Default);
    struct Case {
        const char* what;
        std::function<void()> build;
        std::string message;
    };
    // Between them the cases give the rules for a box: known flags, exactly one default button,
    // distinct captions, distinct codes, a real icon, and a usable key when there is a store.
    const Case cases[] = {
        {"bad flags", [] { MessageBox::Button("&X", 1, 2); },
         "Invalid flags in MessageBox::Button"},
        {"no buttons", [&] { MessageBox(Buttons{}, "t", "x", QMessageBox::Information, &parent); },
         "A default MessageBox button is required"},
        {"no default",
         [&] {
             MessageBox(Buttons{{"&A", 1}, {"&B", 2}}, "t", "x", QMessageBox::Question, &parent);
         },
         "A default MessageBox button is required"},
        {"two defaults",
         [&] {
             MessageBox(Buttons{{"&A", 1, 1}, {"&B", 2, 1}}, "t", "x", QMessageBox::Question,
                        &parent);
         },
         "More than one default MessageBox button"},
        {"equal captions",
         [&] {
             MessageBox(Buttons{{"&A", 1, 1}, {"&A", 2}}, "t", "x", QMessageBox::Question, &parent);
         },
         "Duplicate text in MessageBox buttons"},
        {"equal codes",
         [&] {
             MessageBox(Buttons{{"&A", 1, 1}, {"&B", 1}}, "t", "x", QMessageBox::Question, &parent);
         },
         "Duplicate code in MessageBox buttons"},
        {"equal captions and codes",
         [&] {
             // Caption and code both repeat here, and the expected message names the caption, so
             // that complaint has to win.
             MessageBox(Buttons{{"&A", 1, 1}, {"&A", 1}}, "t", "x", QMessageBox::Question, &parent);
         },
         "Duplicate text in MessageBox buttons"},
        {"no icon", [&] { MessageBox(Buttons{ok}, "t", "x", QMessageBox::NoIcon, &parent); },
         "Invalid MessageBox icon"},
        {"store without key",
         [&] { MessageBox(Buttons{ok}, "t", "x", QMessageBox::Warning, &settings, "", &parent); },
         "settingsKey is invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole message must match, so a new wording in the widget needs the same change in
        // the table.
        EXPECT_EQ(errorOf(c.build), c.message);
    }
}

TEST(MessageBox, EveryWayOfClosingAnOkBoxGivesZero) {
    QWidget parent;
    const std::vector<std::pair<const char*, std::function<void(MessageBox*)>>> ways = {
        {"click", [](MessageBox* box) { pushButtons(box).at(0)->click(); }},
        {"escape", [](MessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"enter", [](MessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }},
        {"close window", [](MessageBox* box) { box->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        // The parent owns the box, so there is no delete here. The box has to survive its own
        // closing, because finishCode is read afterwards.
        auto* box = new MessageBox(Buttons{{"&OK", 0, MessageBox::Button::Default}}, "Title",
                                   "Text", QMessageBox::Information, &parent);
        // The title passed in does not become the window title, which is a single blank.
        EXPECT_EQ(box->windowTitle(), " ");
        QSignalSpy spy(box, SIGNAL(finished(int)));
        ASSERT_TRUE(box->maybeShowNonModal());
        way.second(box);
        // A click also hides the window, so a second signal from the closing would show up as a
        // count of 2.
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
        EXPECT_EQ(box->finishCode(), 0);
        EXPECT_FALSE(box->isVisible());
    }
}

TEST(MessageBox, CodedButtonsReportTheirCode) {
    QWidget parent;
    // The codes don't follow the positions: button 1 has code 7 and button 2 has code 3, so a box
    // that reported the index would fail.
    const Buttons buttons{{"&No", 0}, {"&Maybe", 7}, {"&Yes", 3, MessageBox::Button::Default}};
    for (int i = 0; i < 3; ++i) {
        // A click finishes the box, so each button gets a fresh one.
        MessageBox box(buttons, "T", "X", QMessageBox::Question, &parent);
        QSignalSpy spy(&box, SIGNAL(finished(int)));
        box.maybeShowNonModal();
        const QList<QPushButton*> push = pushButtons(&box);
        ASSERT_EQ(push.size(), 3);
        EXPECT_TRUE(push.at(2)->isDefault());
        EXPECT_EQ(push.at(i)->text(), buttons[i].text);
        push.at(i)->click();
        EXPECT_EQ(box.finishCode(), buttons[i].code);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), buttons[i].code);
    }
}

TEST(MessageBox, DontShowAgainRoundTripsThroughTheSettingsFile) {
    testsupport::LogCapture log;
    QWidget parent;
    QTemporaryDir dir;
    const QString ini = dir.filePath("settings.ini");
    const Buttons buttons{{"&OK", 0, MessageBox::Button::Default}};
    {
        // Destroying a QSettings writes its pending changes, so this block has to end before the
        // file is opened again below.
        QSettings settings(ini, QSettings::IniFormat);
        MessageBox box(buttons, "T", "X", QMessageBox::Information, &settings, "someKey", &parent);
        QCheckBox* check = box.findChild<QCheckBox*>();
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->text(), "Don't show this message again");
        box.maybeShowNonModal();
        check->setChecked(true);
        pushButtons(&box).at(0)->click();  // a rejecting button still stores the flag
    }
    {
        QSettings settings(ini, QSettings::IniFormat);
        EXPECT_TRUE(settings.value("MessageBox/someKey").toBool());
        MessageBox box(buttons, "T", "X", QMessageBox::Information, &settings, "someKey", &parent);
        QSignalSpy spy(&box, SIGNAL(finished(int)));
        // Drops what was logged so far, so the text looked for below comes from this box.
        log.clear();
        EXPECT_TRUE(box.skip());
        // Nothing here would answer a modal box, so if the flag were ignored the test would wait
        // at this call.
        EXPECT_FALSE(box.maybeShowModal());
        EXPECT_FALSE(box.maybeShowNonModal());
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(spy.count(), 0);
        EXPECT_EQ(box.finishCode(), 0);
        EXPECT_THAT(log.text(), HasSubstr("Skipping message box"));

        // Another key is not affected; closing it with the box clear stores false.
        MessageBox other(buttons, "T", "X", QMessageBox::Information, &settings, "otherKey",
                         &parent);
        EXPECT_FALSE(other.skip());
        other.maybeShowNonModal();
        QTest::keyClick(&other, Qt::Key_Escape);
    }
    QSettings settings(ini, QSettings::IniFormat);
    // A missing key gives an invalid QVariant, which toBool would also turn into false. Comparing
    // the variants tells a stored false from nothing stored.
    EXPECT_EQ(settings.value("MessageBox/otherKey"), QVariant(false));

    // Without a store there is no check box and nothing is skipped.
    MessageBox plain(buttons, "T", "X", QMessageBox::Information, &parent);
    EXPECT_EQ(plain.findChild<QCheckBox*>(), nullptr);
    EXPECT_FALSE(plain.skip());
}

TEST(MessageBox, ClickOnTheTextCopiesItWithMarkup) {
    QWidget parent;
    const QString text = "Visit <a href=\"https://example.org/\">the page</a> now";
    MessageBox box(Buttons{{"&OK", 0, 1}}, "T", text, QMessageBox::Information, &parent);
    box.maybeShowNonModal();
    auto* label = box.findChild<brindlex::CopyableLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->toolTip(), "Click to copy message to clipboard");
    // Earlier clipboard content could otherwise satisfy the comparison.
    QApplication::clipboard()->clear();
    // Without a position QTest clicks the centre of the widget, where the link might be; a point
    // near the corner stays clear of it.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

// Records what the program tried to open.
class LinkRecorder : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this by its name, "open", so it has to be a slot that takes one QUrl.
    void open(const QUrl& url) { opened << url.toString(); }

public:
    QStringList opened;
};

TEST(MessageBox, OnlyWebLinksAreOpened) {
    LinkRecorder recorder;
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto", "smb"}) {
        // Schemes that must be refused get the handler too, so a wrongly opened link lands in the
        // recorder instead of starting a program.
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }
    brindlex::CopyableLabel label("text");
    struct Case {
        const char* link;
        bool opens;
    };
    const Case cases[] = {
        {"https://www.example.org/support", true},
        {"http://www.example.org/a?b=c", true},
        {"HTTPS://www.example.org/", true},
        {"file:///etc/passwd", false},
        {"/etc/passwd", false},
        {"ftp://example.org/x", false},
        {"mailto:someone@example.org", false},
        {"smb://server/share", false},
        {"javascript:alert(1)", false},
        {"https:///no-host", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        recorder.opened.clear();
        EXPECT_EQ(label.openLink(c.link), c.opens);
        EXPECT_EQ(recorder.opened.size(), c.opens ? 1 : 0);
    }
    // A click on a link of the label goes the same way.
    recorder.opened.clear();
    emit label.linkActivated("file:///home");
    emit label.linkActivated("https://www.example.org/");
    // Two links were activated and one entry is expected, since the file link is dropped on the
    // way.
    EXPECT_EQ(recorder.opened, QStringList{"https://www.example.org/"});
    // The handlers point to the local recorder, so they are removed before it is destroyed. The
    // checks above are EXPECT ones, which never leave the test early.
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto", "smb"}) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
}

TEST(MessageBox, WrapGuideSetsTheTextsMinimumWidth) {
    QWidget parent;
    MessageBox box(Buttons{{"&OK", 0, 1}}, "T", "short", QMessageBox::Information, &parent);
    // The guide is longer than the text "short", so the width checked below can't come from the
    // text itself.
    box.setWrapGuideText("a rather long guide line of text");
    auto* label = box.findChild<brindlex::CopyableLabel*>();
    const QRect bounds =
        QFontMetrics(label->font()).boundingRect("a rather long guide line of text");
    EXPECT_EQ(label->minimumWidth(), bounds.width());
}

TEST(DisplayCriticalError, ShowsOneOkButtonEvenWithoutParent) {
    testsupport::qt::ModalAnswerer answerer;
    // The answer is set up first, because the next call doesn't return until the dialog is closed.
    answerer.pressCode(1);
    brindlex::displayCriticalError("Disk full", "Nothing was written.", nullptr);
    const testsupport::qt::ShownDialog shown = answerer.last();
    EXPECT_EQ(shown.className, "brindlex::MessageBox");
    EXPECT_EQ(shown.title, "Disk full");
    EXPECT_EQ(shown.text, "Nothing was written.");
    EXPECT_EQ(shown.buttons, QStringList{"&OK"});
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
}

TEST(DisplayCriticalError, FailureToBuildFallsBackToThePlatformBox) {
    testsupport::qt::ModalAnswerer answerer;
    answerer.press(QMessageBox::Ok);
    // NoIcon makes the construction fail as in RefusesMalformedBoxes. The user then sees a plain
    // QMessageBox with the reason, not the text "X".
    brindlex::displayOKBox("T", "X", QMessageBox::NoIcon, nullptr);
    EXPECT_EQ(answerer.last().className, "QMessageBox");
    EXPECT_EQ(answerer.last().text, "Invalid MessageBox icon");
}

TEST(MessageArguments, AreShownAsPlainTextAndFilledOnce) {
    QWidget parent;
    // Markup and place markers inside an argument must reach the title unchanged.
    const QString path = "C:/<b>bold</b> %2 %1.zaziv";
    message::ErrorSavingModel saving(path, &parent);
    auto* title = saving.box->findChild<QLabel*>("title");
    EXPECT_EQ(title->text(), "Error saving \"" + path + "\"");
    EXPECT_EQ(title->textFormat(), Qt::PlainText);

    // Filling the arguments one after the other would go wrong here: the name brings in its own
    // %2, and a second pass would turn that into 7.2 as well.
    message::OldFirmwareCheck old("Corvela <img src=x> %2", "7.2", &parent);
    auto* text = old.box->findChild<brindlex::CopyableLabel*>("text");
    EXPECT_TRUE(text->text().startsWith(
        "Your Corvela <img src=x> %2 is running firmware version 7.2. Some features"));
    EXPECT_EQ(text->textFormat(), Qt::PlainText);

    // This message takes its argument as HTML, so it is shown as rich text, but a %1 in it still
    // stays as it is.
    message::UpdatesAvailable update("<p>Version 2 %1 is out: <a href=\"file:///x\">get</a></p>",
                                     &parent);
    auto* notice = update.box->findChild<brindlex::CopyableLabel*>("text");
    EXPECT_EQ(notice->text(), "<p>Version 2 %1 is out: <a href=\"file:///x\">get</a></p>");
    EXPECT_EQ(notice->textFormat(), Qt::RichText);
    // With this off, QLabel doesn't open links itself but emits linkActivated, so they pass the
    // label's own check of the scheme.
    EXPECT_FALSE(notice->openExternalLinks());
}

}  // namespace

#include "message_box_test.moc"
