// The share dialog of a finished scan with its photo page, form and success
// page, offscreen against the service stand-in's scanner (whose camera takes
// the photo) and the web stand-in: the pages and their buttons, the checks
// of the name and the description, what is published, and the links it
// opens.
#include "scan_sharing_fixture.h"
#include "widget_lookup.h"

#include <gallerion/license.h>
#include <gallerion/public_zaziv_url.h>
#include <scan/gallerion_private_sync.h>
#include <scan/gallerion_upload_widget.h>
#include <scan/settings.h>
#include <scan/share_dialog.h>
#include <scan/successful_share_widget.h>
#include <scan/upload_photo_widget.h>
#include <widgets/chain_widget.h>

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/opened_urls.h>
#include <testsupport/qt/wait.h>

#include <brindlex-ui/core/messages.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gallerion_standin::Role;
using gallerion_standin::Rule;
using ::testing::ElementsAre;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::waitUntil;

// Builds the message only to read its title, without showing it, so the tests can recognise a
// message without repeating its wording. The box is a bare pointer that has to be deleted here.
template <class Message>
QString titleOf() {
    Message message;
    const QString title = ModalAnswerer::describe(message.box).title;
    delete message.box;
    return title;
}

QPixmap filled(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::blue);
    return pixmap;
}

// The photo slot's picture (its largest), null when it shows none.
QPixmap slotPicture(Scan::UploadPhotoWidget& slot) {
    // A null pixmap measures 0 x 0, so the first picture that passes the filter replaces it.
    QPixmap shown;
    for (QLabel* label : slot.findChildren<QLabel*>()) {
        const QPixmap p = label->pixmap(Qt::ReturnByValue);
        // isVisibleTo asks whether the label would show if the slot did, so the picture is also
        // found while the slot's page is hidden. Pictures directly inside noPhotoWidget belong to
        // the empty state and do not count as a photo.
        if (p.isNull() || !label->isVisibleTo(&slot) ||
            label->parentWidget()->objectName() == "noPhotoWidget") {
            continue;
        }
        if (p.width() * p.height() > shown.width() * shown.height()) shown = p;
    }
    return shown;
}

// A photo within 245 x 325 keeps its size. One that exceeds either measure is brought to a width
// of 245 with its proportions kept, which may enlarge it and may leave it taller than the slot.
TEST(ScanUploadPhotoTest, APhotoIsShownAtTheSlotsWidthUnlessItFits) {
    Scan::UploadPhotoWidget slot;
    slot.show();
    EXPECT_EQ(slot.size(), QSize(245, 325));
    EXPECT_TRUE(slotPicture(slot).isNull());
    struct Case {
        QSize photo;
        QSize shown;
    };
    // 640 x 480 gives a height of 480 * 245 / 640 = 183.75, rounded to 184. 100 x 400 is narrow
    // enough but too high, so it is scaled by 2.45 to 245 x 980. The slot is reused, and since
    // slotPicture() returns the largest picture, the small third one would not be found if the
    // second were still showing.
    for (const Case& c : {Case{{640, 480}, {245, 184}}, Case{{200, 300}, {200, 300}},
                          Case{{245, 100}, {245, 100}}, Case{{100, 400}, {245, 980}}}) {
        slot.setPhoto(filled(c.photo.width(), c.photo.height()));
        EXPECT_EQ(slotPicture(slot).size(), c.shown) << c.photo.width() << "x" << c.photo.height();
    }
}

TEST(ScanUploadPhotoTest, OnlyALeftClickOnTheEmptySlotAsksForAPhoto) {
    Scan::UploadPhotoWidget slot;
    slot.show();
    QSignalSpy asked(&slot, &Scan::UploadPhotoWidget::takePhoto);
    QTest::mouseClick(&slot, Qt::LeftButton);
    QTest::mouseClick(&slot, Qt::RightButton);
    // Two clicks and one signal: the right button asked for nothing.
    EXPECT_EQ(asked.count(), 1);
    slot.setPhoto(filled(640, 480));
    QTest::mouseClick(&slot, Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
    // Discarding empties the slot, which asks again.
    apptest::withToolTip<QAbstractButton>(slot, "Discard photo")->click();
    EXPECT_TRUE(slotPicture(slot).isNull());
    QTest::mouseClick(&slot, Qt::LeftButton);
    // The count runs on from before: one request from the first empty state and one from the state
    // after discarding. The click on the photo in between added none.
    EXPECT_EQ(asked.count(), 2);
}

// Signs in and prepares one sync for the scan. The dialogs and forms share it by pointer, so what
// it knows of the thing already created outlasts a single upload attempt.
class ScanShareDialogTest : public apptest::ScanSharingTest {
protected:
    ScanShareDialogTest() {
        signIn();
        sync = std::make_shared<Scan::GallerionPrivateSync>(*context, boxScan(),
                                                            QStringLiteral("vase"));
    }

    // Finds the dialog's widgets by type, as the first match in its tree. The members point into
    // the dialog and are valid only while it lives.
    struct Parts {
        explicit Parts(Scan::ShareDialog& dialog)
            : steps(dialog.findChild<ChainWidget*>()),
              name(dialog.findChild<QLineEdit*>()),
              description(dialog.findChild<QTextEdit*>()),
              slot(dialog.findChild<Scan::UploadPhotoWidget*>()),
              autoShare(dialog.findChild<QCheckBox*>()) {
            for (QStackedWidget* stack : dialog.findChildren<QStackedWidget*>()) {
                // The dialog may hold several stacks, so the one with the three pages is
                // recognised by the name of its last page. The count is tested first, because
                // widget(2) is null on a shorter stack. Without a match, pages stays null.
                if (stack->count() == 3 &&
                    stack->widget(2)->objectName() == "successfulShareWidget") {
                    pages = stack;
                }
            }
        }
        ChainWidget* steps;
        QLineEdit* name;
        QTextEdit* description;
        Scan::UploadPhotoWidget* slot;
        QCheckBox* autoShare;
        QStackedWidget* pages = nullptr;
    };

    // The visible caption of the dialog's action buttons and skip link.
    QStringList visibleActions(Scan::ShareDialog& dialog) {
        // The result follows the order of the captions below and not that of the layout, so
        // expected lists must use the same order. Several pages have a "Skip this step" button,
        // and only the one on the current page is visible. The dialog must have been shown, or
        // nothing counts as visible.
        QStringList shown;
        for (const char* caption :
             {"Skip this step", "TAKE A PHOTO", "SHARE ON GALLERION", "DONE"}) {
            for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
                if (b->text() == caption && b->isVisible()) shown << caption;
            }
        }
        return shown;
    }

    std::shared_ptr<Scan::GallerionPrivateSync> sync;
    // Collects the log during a test, so that a wait that fails can print what happened.
    testsupport::LogCapture log;
};

// Walks through all three pages in order, then checks what reached the scanner and the web
// service, and what the last page shows and opens.
TEST_F(ScanShareDialogTest, APhotoTheFormAndTheSuccessPageLeadToThePublishedThing) {
    ASSERT_TRUE(scannerConnected());
    // Must exist before the share buttons are clicked, since it records the addresses they open.
    testsupport::qt::OpenedUrls opened;
    Scan::ShareDialog dialog(*context, sync, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Share on Gallerion");
    dialog.show();
    Parts parts(dialog);
    ASSERT_NE(parts.pages, nullptr);
    EXPECT_EQ(parts.steps->activeStep(), 0);
    EXPECT_EQ(parts.pages->currentIndex(), 0);
    EXPECT_EQ(visibleActions(dialog), (QStringList{"Skip this step", "TAKE A PHOTO"}));
    // The box stands for the opposite of autoShowShareDialog, whose default is true, so it starts
    // unticked.
    EXPECT_FALSE(parts.autoShare->isChecked());

    // The scanner's camera takes the photo.
    auto* take = apptest::buttonWithText(dialog, "TAKE A PHOTO");
    take->click();
    // The click only starts the capture. The button stays disabled until the picture has come, so
    // a second one cannot be asked for meanwhile.
    EXPECT_FALSE(take->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return parts.pages->currentIndex() == 1; })) << log.text();
    EXPECT_TRUE(take->isEnabled());
    EXPECT_EQ(parts.steps->activeStep(), 1);
    EXPECT_EQ(visibleActions(dialog), (QStringList{"Skip this step", "SHARE ON GALLERION"}));
    // The dialog chooses where the scanner writes the photo, so the path is read from the request
    // the scanner received.
    std::string photoPath;
    for (const auto& r : service->requests()) {
        if (r.method == "capture_image_auto_exposure")
            photoPath = r.params["output_path"].asString();
    }
    EXPECT_EQ(QFileInfo(QString::fromStdString(photoPath)).fileName(), "photo.png");
    // The folder of the photo is already gone when the form appears, so the dialog must hold the
    // picture itself from here on.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(QString::fromStdString(photoPath)).path()));
    // The 640 x 480 camera picture, turned upright, at the slot's width.
    EXPECT_EQ(slotPicture(*parts.slot).size(), QSize(245, 327));

    // A name of 50 characters that looks like markup.
    const QString name = QStringLiteral("<b>Vase</b> & jug ") + QString(32, QLatin1Char('x'));
    ASSERT_EQ(name.size(), 50);
    parts.name->setText(name);
    apptest::buttonWithText(dialog, "SHARE ON GALLERION")->click();
    ASSERT_TRUE(waitUntil([&] { return parts.pages->currentIndex() == 2; })) << log.text();
    EXPECT_EQ(parts.steps->activeStep(), 2);
    EXPECT_EQ(visibleActions(dialog), QStringList{"DONE"});
    EXPECT_EQ(dialog.zazivID().get(), 1u);

    // The order matters: the thing is created first, then the scan is attached and confirmed, the
    // details are set, the photo is attached and confirmed, and the publication comes last, when
    // everything is in place.
    EXPECT_THAT(apiChanges(),
                ElementsAre("POST things/", "POST things/1/files", "POST things/1/files/1/uploaded",
                            "PATCH things/1/", "POST things/1/files",
                            "POST things/1/files/2/uploaded", "POST things/1/publish"));
    for (const auto& r : web.requestsOf(Role::Api)) {
        if (r.method == "PATCH") {
            // The name travels unescaped in the JSON body; only the success page below escapes it
            // for display. The exact list above proves that a PATCH was sent, so this check is
            // reached.
            EXPECT_EQ(testsupport::parseJson(r.body)["name"].asString(), name.toStdString());
        }
    }
    // Index 1 is the second upload, as the scan itself goes first.
    EXPECT_EQ(web.server().uploads().at(1).files.at(0).fileName, "photo.png");

    const std::string page = Gallerion::publicZazivUrl(Gallerion::ZazivID(1));
    auto* success = dialog.findChild<QWidget*>("successfulShareWidget");
    QLabel* message = success->findChild<QLabel*>();
    // The label shows rich text, so the name has to be escaped: <b> becomes &lt;b&gt; and &
    // becomes &amp;. Unescaped, the name would turn bold and lose its tags.
    EXPECT_EQ(message->text().toStdString(),
              "<p>Successfully shared to Gallerion!</p><p>  <a style=\"color: #1473e2\" href=\"" +
                  page +
                  "\">    View &lt;b&gt;Vase&lt;/b&gt; &amp; jug xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx "
                  "on Gallerion  </a></p><br /><p>Share your creation:</p>");

    apptest::buttonWithText(dialog, "Share on Twitter")->click();
    apptest::buttonWithText(dialog, "Share on Facebook")->click();
    ASSERT_EQ(opened.urls().size(), 2);
    const std::string tweet = opened.urls()[0].toString(QUrl::FullyEncoded).toStdString();
    // rfind with position 0 can match only at the start, so this asks whether the address begins
    // with https.
    EXPECT_EQ(tweet.rfind("https://", 0), 0u);
    // Compared in fully encoded form: a space is %20 and # is %23. A bare # would begin the
    // address's fragment, and the rest of the text would be cut from the query.
    EXPECT_NE(tweet.find("/intent/tweet?text=Look%20what%20I%20just%20scanned%20with%20my%20%"
                         "23Vantrell%20%23Velmarine%20Desktop%203D%20Scanner!&url=" +
                         page),
              std::string::npos)
        << tweet;
    EXPECT_NE(opened.urls()[1]
                  .toString(QUrl::FullyEncoded)
                  .toStdString()
                  .find("/sharer/sharer.php?u=" + page),
              std::string::npos);

    // The signal is emitted during the click, so the spy must be set up before it.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    apptest::buttonWithText(dialog, "DONE")->click();
    EXPECT_EQ(accepted.count(), 1);
}

// Covers the limits on both sides: each faulty case stops at a message with the form still open,
// and the odd but accepted input at the end goes through.
TEST_F(ScanShareDialogTest, TheNameAndDescriptionAreCheckedBeforeAnythingIsSent) {
    Scan::ShareDialog dialog(*context, sync, nullptr);
    dialog.show();
    Parts parts(dialog);
    apptest::buttonWithText(dialog, "Skip this step")->click();
    ASSERT_EQ(parts.pages->currentIndex(), 1);
    EXPECT_EQ(parts.description->toPlainText(),
              "Scanned with the Vantrell Velmarine Desktop 3D Scanner");

    // Typing beyond 50 characters is cut at 50.
    parts.name->clear();
    // Sends single key presses, so the field's own limit applies as it does for a user: 51 keys
    // leave 50 characters. The field is cleared first so that only typed text is counted.
    QTest::keyClicks(parts.name, QString(51, QLatin1Char('n')));
    EXPECT_EQ(parts.name->text().size(), 50);

    struct Case {
        QString name;
        QString description;
        QString message;
    };
    // Each case has one fault and is otherwise valid, so the message shown can be traced to that
    // fault.
    const std::vector<Case> cases = {
        {QString(), QStringLiteral("d"), titleOf<message::GallerionNameRequired>()},
        {QString(51, QLatin1Char('n')), QStringLiteral("d"),
         titleOf<message::GallerionNameTooLong>()},
        {QStringLiteral("vase"), QString(), titleOf<message::GallerionDescriptionRequired>()},
    };
    // The field keeps the user within 50; the dialog checks whatever it holds.
    parts.name->setMaxLength(100);
    for (const Case& c : cases) {
        parts.name->setText(c.name);
        parts.description->setPlainText(c.description);
        // The message is modal and holds up the click until it is closed, so its answer has to be
        // arranged beforehand. A new answerer per case starts with an empty record, which makes
        // the count of one exact.
        ModalAnswerer answerer;
        answerer.reject();
        apptest::buttonWithText(dialog, "SHARE ON GALLERION")->click();
        ASSERT_EQ(answerer.shown().size(), 1u) << c.message.toStdString();
        EXPECT_EQ(answerer.last().title, c.message);
        EXPECT_EQ(parts.pages->currentIndex(), 1);
    }
    // Reading data, such as the categories, is allowed at this point. The test for emptiness comes
    // first because back() must not be called on an empty list.
    EXPECT_TRUE(web.requestsOf(Role::Api).empty() ||
                web.requestsOf(Role::Api).back().method == "GET");

    // White space is a name and a description; without a photo only the
    // scan is attached.
    parts.name->setText(QStringLiteral("   "));
    parts.description->setPlainText(QStringLiteral(" \n "));
    apptest::buttonWithText(dialog, "SHARE ON GALLERION")->click();
    ASSERT_TRUE(waitUntil([&] { return parts.pages->currentIndex() == 2; })) << log.text();
    // A single upload, the scan, as the photo page was skipped.
    EXPECT_EQ(web.server().uploads().size(), 1u);
}

TEST_F(ScanShareDialogTest, SkippingTheFormRejectsAndTheBoxStoresTheOppositeAtOnce) {
    Scan::ShareDialog dialog(*context, sync, nullptr);
    dialog.show();
    Parts parts(dialog);
    // Ticking the box means no automatic dialog, so the stored value is the reverse of the tick.
    // The box is left ticked in the end for the check with a second dialog.
    parts.autoShare->setChecked(true);
    EXPECT_FALSE(context->settings().autoShowShareDialog.value());
    parts.autoShare->setChecked(false);
    EXPECT_TRUE(context->settings().autoShowShareDialog.value());
    parts.autoShare->setChecked(true);

    // The empty slot leads back to the photo page.
    apptest::buttonWithText(dialog, "Skip this step")->click();
    EXPECT_EQ(parts.pages->currentIndex(), 1);
    // A click on the empty slot asks for a photo, which the dialog answers by turning back a page.
    QTest::mouseClick(parts.slot, Qt::LeftButton);
    EXPECT_EQ(parts.pages->currentIndex(), 0);
    apptest::buttonWithText(dialog, "Skip this step")->click();
    // Skipping means different things by page: on the photo page it moves on to the form, on the
    // form it closes the dialog as rejected. The spy is set between the two, so it sees only the
    // second.
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    apptest::buttonWithText(dialog, "Skip this step")->click();
    EXPECT_EQ(rejected.count(), 1);
    // Nothing was published, so there is no ID to hand out.
    EXPECT_FALSE(dialog.zazivID().isValid());

    // A new dialog shows the box as stored.
    Scan::ShareDialog again(*context, sync, nullptr);
    EXPECT_TRUE(again.findChild<QCheckBox*>()->isChecked());
}

// Two separate failures, first in taking the photo and then in the upload, with the dialog kept
// open through both.
TEST_F(ScanShareDialogTest, AFailedUploadOrPhotoLeavesThePageForAnotherTry) {
    ASSERT_TRUE(scannerConnected());
    Scan::ShareDialog dialog(*context, sync, nullptr);
    dialog.show();
    Parts parts(dialog);

    // The camera fails: the button comes back, the page stays.
    service->refuse("capture_image_auto_exposure");
    auto* take = apptest::buttonWithText(dialog, "TAKE A PHOTO");
    take->click();
    // Waits for the button and not for a page, since the page is not supposed to change. The click
    // disables the button at once, so the wait cannot end before the failure has come back.
    ASSERT_TRUE(waitUntil([&] { return take->isEnabled(); }));
    EXPECT_EQ(parts.pages->currentIndex(), 0);
    service->clearAnswers();

    apptest::buttonWithText(dialog, "Skip this step")->click();
    parts.name->setText(QStringLiteral("vase"));
    // The failure strikes at the last call, when the thing and its file already exist on the
    // server. That is what gives the second attempt something to reuse.
    web.server().script(Rule::reply(Role::Api, "POST", web.apiPath("things/1/publish"), 500, "{}"));
    ModalAnswerer answerer;
    answerer.reject();
    auto* share = apptest::buttonWithText(dialog, "SHARE ON GALLERION");
    share->click();
    ASSERT_TRUE(answerer.waitForShown(1)) << log.text();
    EXPECT_EQ(answerer.last().title, titleOf<message::GallerionUploadFailed>());
    // The message appears first and the button returns after it, so both are waited for before the
    // form is used again.
    ASSERT_TRUE(waitUntil([&] { return share->isEnabled(); }));
    EXPECT_EQ(parts.pages->currentIndex(), 1);
    EXPECT_TRUE(log.contains("Gallerion upload failed"));

    // Another try publishes the same thing, without a second one.
    share->click();
    ASSERT_TRUE(waitUntil([&] { return parts.pages->currentIndex() == 2; })) << log.text();
    // The ID is still 1, the one from the failed attempt, which shows that the thing was taken up
    // again.
    EXPECT_EQ(dialog.zazivID().get(), 1u);
    int creates = 0;
    // The comparison yields 0 or 1, which is added to the count. It matches the whole text, so
    // "POST things/1/files" does not count as a creation.
    for (const std::string& call : apiChanges()) creates += call == "POST things/";
    EXPECT_EQ(creates, 1);
}

using ScanUploadFormTest = ScanShareDialogTest;

TEST_F(ScanUploadFormTest, BeforeTheCategoriesArriveTheScansCategoryIsSent) {
    // The rule is in place before the form is made, so that the request for categories is caught
    // and the list stays at its single placeholder row.
    web.server().script(
        Rule::holdUntilReleased(Role::Api, "GET", web.apiPath("categories"), "categories"));
    Scan::GallerionUploadWidget form(*context, sync);
    // The form's boxes are told apart by their order among its children: the categories come first
    // and the licenses second.
    auto* categories = form.findChildren<QComboBox*>().at(0);
    EXPECT_EQ(categories->count(), 1);
    EXPECT_EQ(categories->itemText(0), "Retrieving categories...");
    auto* licenses = form.findChildren<QComboBox*>().at(1);
    ASSERT_EQ(licenses->count(), 10);
    EXPECT_EQ(licenses->itemText(0), Gallerion::allLicenses().front().displayName());
    // With ten licenses the valid rows are 0 to 9, so 10 is the first one past the end.
    EXPECT_THROW(form.licenseAt(10), std::runtime_error);
    EXPECT_EQ(form.findChild<QLineEdit*>()->maxLength(), 50);

    form.findChild<QLineEdit*>()->setText(QStringLiteral("vase"));
    // While the publication runs the form takes no input.
    web.server().script(
        Rule::holdUntilReleased(Role::Api, "POST", web.apiPath("things/1/publish"), "publish"));
    QSignalSpy finished(&form, &Scan::GallerionUploadWidget::uploadFinished);
    form.upload();
    EXPECT_FALSE(form.isEnabled());
    // By now everything up to the publication has been sent and the last call is held at the
    // server. The form must still be disabled here, not just in the moment after the click.
    ASSERT_TRUE(waitUntil([&] { return web.server().heldCount("publish") == 1; })) << log.text();
    EXPECT_FALSE(form.isEnabled());
    web.server().release("publish");
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(form.isEnabled());
    for (const auto& r : web.requestsOf(Role::Api)) {
        if (r.method == "PATCH") {
            // The placeholder is no category, so the form falls back to the scans category instead
            // of sending the text on display.
            EXPECT_EQ(testsupport::parseJson(r.body)["category"].asString(), "Scans & Replicas");
        }
    }
    // Lets the held answer go, so that no request is left waiting when the test ends.
    web.server().release("categories");
}

class ScanCategoryTreeTest : public apptest::ScanSharingTest {
protected:
    // The scenario is needed as an argument for the base class, before this object exists, which
    // is why withScans() is static.
    ScanCategoryTreeTest() : apptest::ScanSharingTest(withScans()) { signIn(); }
    static gallerion_standin::Scenario withScans();
};

// Extends the default documents by a branch of two levels: "Scans & Replicas" under Art, and Busts
// below that. The links run both ways, with a parent listing its children and a child naming its
// parent.
gallerion_standin::Scenario ScanCategoryTreeTest::withScans() {
    auto scenario = gallerion_standin::Scenario::defaults();
    auto listed = [](const char* name, const char* path) {
        Json::Value v(Json::objectValue);
        v["name"] = name;
        // The server puts its own base address in place of ${api}, as the data read from the
        // category box in the test below shows.
        v["url"] = std::string("${api}") + path;
        return v;
    };
    auto& docs = scenario.documents;
    docs["categories/art"]["children"].append(
        listed("Scans & Replicas", "categories/scans-and-replicas"));
    Json::Value scans = listed("Scans & Replicas", "categories/scans-and-replicas");
    scans["parent"]["url"] = "${api}categories/art";
    scans["children"].append(listed("Busts", "categories/busts"));
    // Storing makes a copy, so the parent and the child have to be added before this line.
    docs["categories/scans-and-replicas"] = scans;
    Json::Value busts = listed("Busts", "categories/busts");
    busts["parent"]["url"] = "${api}categories/scans-and-replicas";
    docs["categories/busts"] = busts;
    return scenario;
}

TEST_F(ScanCategoryTreeTest, TheTreeIsIndentedByLevelWithTheScansCategoryChosen) {
    auto sync =
        std::make_shared<Scan::GallerionPrivateSync>(*context, boxScan(), QStringLiteral("vase"));
    Scan::GallerionUploadWidget form(*context, sync);
    auto* categories = form.findChildren<QComboBox*>().at(0);
    // The placeholder is one row, so more than one row means that the tree has arrived.
    ASSERT_TRUE(waitUntil([&] { return categories->count() > 1; }));
    QStringList items;
    for (int i = 0; i < categories->count(); ++i) items << categories->itemText(i);
    // One leading space stands for one level: Art has none, "Scans & Replicas" has one and Busts
    // has two. Children follow directly after their parent.
    EXPECT_EQ(items, (QStringList{"Art", " Scans & Replicas", "  Busts", " Sculptures", "Household",
                                  "Tools", " Hand tools", " Power tools"}));
    EXPECT_EQ(categories->currentText(), " Scans & Replicas");
    EXPECT_EQ(categories->currentData().toString().toStdString(),
              web.server().apiBaseUrl() + "categories/scans-and-replicas");

    // The category chosen is the one sent.
    categories->setCurrentIndex(items.indexOf("  Busts"));
    form.findChild<QLineEdit*>()->setText(QStringLiteral("bust"));
    QSignalSpy finished(&form, &Scan::GallerionUploadWidget::uploadFinished);
    form.upload();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    for (const auto& r : web.requestsOf(Role::Api)) {
        if (r.method == "PATCH") {
            EXPECT_EQ(testsupport::parseJson(r.body)["category"].asString(), "Busts");
        }
    }
}

}  // namespace
