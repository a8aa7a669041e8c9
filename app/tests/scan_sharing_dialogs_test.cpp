// The scanner program's sign-in dialog, settings dialog, welcome wizard and
// what's-new box, offscreen against the web stand-in and the service
// stand-in: what they show, which page follows which, and what they store
// when.
#include "scan_sharing_fixture.h"
#include "widget_lookup.h"

#include <scan/first_run_dialog.h>
#include <scan/gallerion_setup_dialog.h>
#include <scan/gallerion_setup_widget.h>
#include <scan/settings.h>
#include <scan/settings_dialog.h>
#include <scan/velmarine_selection.h>
#include <scan/welcome_dialog.h>
#include <widgets/chain_widget.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/opened_urls.h>
#include <testsupport/qt/wait.h>

#include <brindlex-ui/core/messages.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gallerion_standin::Role;
using gallerion_standin::Rule;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::waitUntil;

// Reads the expected title from the message itself and deletes the box without showing it. It is a
// function and not a constant like the texts below, as the box should be made only once a test is
// running.
const QString kSignInFailedTitle() {
    message::GallerionSignInFailed box;
    const QString title = ModalAnswerer::describe(box.box).title;
    delete box.box;
    return title;
}

// The user name and password fields of a sign-in form.
struct SignInFields {
    // Searches inside the sign-in form only, because the dialogs around it can have a line edit of
    // their own for the machine's name. The password field is known by its hidden echo, and the
    // first other field is taken as the user name.
    explicit SignInFields(QWidget& dialog) {
        QWidget* form = dialog.findChild<Scan::GallerionSetupWidget*>();
        EXPECT_NE(form, nullptr);
        // An ASSERT cannot be used in a constructor, so a failed expectation is followed by a
        // return, which leaves both fields null.
        if (!form) return;
        for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
            if (edit->echoMode() == QLineEdit::Password)
                password = edit;
            else if (!user)
                user = edit;
        }
    }
    // Needs both fields to have been found, as it uses them without a check.
    void fill(const char* name, const char* secret) {
        user->setText(QString::fromUtf8(name));
        password->setText(QString::fromUtf8(secret));
    }
    QLineEdit* user = nullptr;
    QLineEdit* password = nullptr;
};

// The whole text must match, including the line break inside a caption. If there is no match, the
// test is marked as failed and null is returned.
QCheckBox* checkBoxWithText(QWidget& parent, const QString& text) {
    for (QCheckBox* box : parent.findChildren<QCheckBox*>()) {
        if (box->text() == text) return box;
    }
    ADD_FAILURE() << "no check box " << text.toStdString();
    return nullptr;
}

// These captions contain their line breaks and are used as search keys, so they have to follow the
// dialogs' wording exactly.
const QString kPrivateSync =
    QStringLiteral("Private Sync: Automatically and privately \nback up my scans to Gallerion.");
const QString kConsent =
    QStringLiteral("Share my usage statistics to help\nimprove Vantrell Velmarine.");
const QString kOfferToShare =
    QStringLiteral("Always offer to share my scans publicly\non Gallerion.");

class ScanSignInTest : public apptest::ScanSharingTest {
protected:
    // The names the scanner was given, in order.
    std::vector<std::string> savedNames() {
        // Read from the requests the scanner's service received, so it shows what arrived there
        // and not what the dialog meant to send.
        std::vector<std::string> names;
        for (const auto& r : service->requests()) {
            if (r.method == "velmarine_save_name") names.push_back(r.params["name"].asString());
        }
        return names;
    }
    // Makes a round trip on the same connection, so that a name sent earlier has arrived before
    // the requests are examined. Without it, an empty list of names could just mean that the
    // request was still on its way.
    void settle() { ASSERT_TRUE(testsupport::qt::sentinelRoundTrip(connection.jsonRpc())); }

    testsupport::LogCapture log;
};

TEST_F(ScanSignInTest, EnterSignsInStoringTheTokenSealedAndTheLinksAreSecure) {
    testsupport::qt::OpenedUrls opened;
    Scan::GallerionSetupDialog dialog(web.manager, preferences, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Connect to Gallerion");
    dialog.show();
    SignInFields fields(dialog);
    ASSERT_NE(fields.user, nullptr);
    ASSERT_NE(fields.password, nullptr);
    // The user can start typing at once, without clicking into the form.
    EXPECT_EQ(dialog.focusWidget(), fields.user);

    apptest::buttonWithText(dialog, "Sign up on Gallerion")->click();
    apptest::buttonWithText(dialog, "Forgot your password?")->click();
    const std::string site = web.server().siteUrl();
    ASSERT_EQ(opened.urls().size(), 2);
    EXPECT_EQ(opened.urls()[0].toString().toStdString(), site + "/register");
    EXPECT_EQ(opened.urls()[1].toString().toStdString(), site + "/forgotpass");
    for (const QUrl& url : opened.urls()) EXPECT_EQ(url.scheme(), "https");

    // A sign-in that waits at the site: the dialog takes no input meanwhile.
    web.server().script(Rule::holdUntilReleased(Role::Site, "POST", "/login", "login"));
    fields.fill("maker", "maker-password");
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // Enter in the password field does the work of the sign-in button.
    QTest::keyClick(fields.password, Qt::Key_Return);
    EXPECT_FALSE(dialog.isEnabled());
    // The login is released only once it has reached the server, and the dialog can be accepted
    // only after that.
    ASSERT_TRUE(waitUntil([&] { return web.server().heldCount("login") == 1; }));
    web.server().release("login");
    ASSERT_TRUE(waitUntil([&] { return accepted.count() == 1; })) << log.text();
    EXPECT_TRUE(dialog.isEnabled());

    const auto issued = web.server().issuedTokens();
    ASSERT_FALSE(issued.empty());
    const std::string token = issued.back().token;
    // The token kept in the preferences is the last one the server issued.
    EXPECT_EQ(preferences.gallerionAccessToken().bytes().toStdString(), token);
    // The bytes of the settings file are searched for the token in plain form, since it must be
    // stored sealed. The two lines after this require that neither the token nor the password
    // appears in the log.
    EXPECT_FALSE(home.settingsBytes().contains(QByteArray::fromStdString(token)));
    EXPECT_FALSE(log.contains(token));
    EXPECT_FALSE(log.contains("maker-password"));
}

TEST_F(ScanSignInTest, AFailedSignInSaysSoOnceAndKeepsTheFields) {
    Scan::GallerionSetupDialog dialog(web.manager, preferences, nullptr);
    dialog.show();
    SignInFields fields(dialog);
    fields.fill("maker", "not-the-password");
    // The answer to the message is prepared before the click, as the message is modal and would
    // otherwise wait for a user.
    ModalAnswerer answerer;
    answerer.reject();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    apptest::buttonWithText(dialog, "SIGN IN")->click();
    ASSERT_TRUE(answerer.waitForShown(1));
    ASSERT_TRUE(waitUntil([&] { return dialog.isEnabled(); }));
    // Counted only after the dialog is enabled again, when the attempt is over, so a second
    // message for the same failure would show up here.
    EXPECT_EQ(answerer.shown().size(), 1u);
    EXPECT_EQ(answerer.last().title, kSignInFailedTitle());
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
    // Both entries are kept, so a typing mistake can be corrected without starting over.
    EXPECT_EQ(fields.user->text(), "maker");
    EXPECT_EQ(fields.password->text(), "not-the-password");
    EXPECT_FALSE(preferences.gallerionAccessToken().isValid());
}

TEST_F(ScanSignInTest, ThePrivateSyncBoxOfTheSignInFormStoresEachToggleAtOnce) {
    Scan::GallerionSetupDialog dialog(web.manager, preferences, nullptr);
    QCheckBox* box = checkBoxWithText(dialog, kPrivateSync);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    // Neither a sign-in nor a save takes place here: the first click stores true and the second
    // stores false straight away.
    box->click();
    EXPECT_TRUE(preferences.syncScansToGallerion());
    box->click();
    EXPECT_FALSE(preferences.syncScansToGallerion());
}

class ScanSettingsDialogTest : public ScanSignInTest {
protected:
    // Changes every value the dialog stores: a new name, consent off,
    // private sync on, the offer to share off.
    void changeEverything(Scan::SettingsDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>();
        // The name field is disabled until the scanner's name is there, so the change has to wait
        // for it. Tests that call this helper therefore connect a scanner first.
        ASSERT_TRUE(waitUntil([&] { return name->isEnabled(); }));
        name->setText(QStringLiteral("Bench"));
        // All three boxes are set to the opposite of their starting state, so that storing and not
        // storing give different results.
        checkBoxWithText(dialog, kConsent)->setChecked(false);
        checkBoxWithText(dialog, kPrivateSync)->setChecked(true);
        checkBoxWithText(dialog, kOfferToShare)->setChecked(false);
    }
    // Page 0 shows the signed-in user and page 1 the link for signing in.
    QStackedWidget* accountPages(QWidget& dialog) { return dialog.findChild<QStackedWidget*>(); }
};

TEST_F(ScanSettingsDialogTest, SaveStoresItsFourValues) {
    ASSERT_TRUE(scannerConnected());
    Scan::SettingsDialog dialog(*context, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Velmarine Settings");
    dialog.show();
    changeEverything(dialog);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    apptest::buttonWithText(dialog, "SAVE")->click();
    EXPECT_EQ(accepted.count(), 1);
    // The name goes to the scanner over the connection and needs the round trip. The other three
    // values are stored locally and can be read directly.
    settle();
    EXPECT_EQ(savedNames(), std::vector<std::string>{"Bench"});
    EXPECT_TRUE(preferences.syncScansToGallerion());
    EXPECT_FALSE(context->settings().autoShowShareDialog.value());
    EXPECT_FALSE(context->settings().collectUserData.value());
}

TEST_F(ScanSettingsDialogTest, TheCloseButtonStoresNone) {
    ASSERT_TRUE(scannerConnected());
    Scan::SettingsDialog dialog(*context, nullptr);
    dialog.show();
    changeEverything(dialog);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    apptest::withToolTip<QAbstractButton>(dialog, "Close window")->click();
    EXPECT_EQ(rejected.count(), 1);
    // Needed here above all, since the check is that nothing was sent: a request still under way
    // would pass for none. The values below are the ones from before the changes.
    settle();
    EXPECT_TRUE(savedNames().empty());
    EXPECT_FALSE(preferences.syncScansToGallerion());
    EXPECT_TRUE(context->settings().autoShowShareDialog.value());
    EXPECT_TRUE(context->settings().collectUserData.value());
}

TEST_F(ScanSettingsDialogTest, SigningOutTakesEffectAtOnce) {
    // Comes before the dialog is made, so the dialog opens with the account page in front.
    signIn();
    Scan::SettingsDialog dialog(*context, nullptr);
    dialog.show();
    QStackedWidget* pages = accountPages(dialog);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentIndex(), 0);
    auto* userName = dialog.findChild<QLabel*>(QStringLiteral("userName"));
    // The page is there at once, but the user's name is fetched from the web service and arrives
    // later.
    ASSERT_TRUE(waitUntil([&] { return userName->text() == "maker"; }));

    apptest::buttonWithText(dialog, "Sign Out")->click();
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_FALSE(preferences.gallerionAccessToken().isValid());
    // Closing drops the values that wait for SAVE, but signing out is not one of them: the token
    // stays gone.
    apptest::withToolTip<QAbstractButton>(dialog, "Close window")->click();
    EXPECT_FALSE(preferences.gallerionAccessToken().isValid());
}

TEST_F(ScanSettingsDialogTest, SigningInFromTheLinkTakesEffectAtOnce) {
    Scan::SettingsDialog dialog(*context, nullptr);
    dialog.show();
    QStackedWidget* pages = accountPages(dialog);
    EXPECT_EQ(pages->currentIndex(), 1);
    // The second page is itself the label that carries the link, so the current page can be cast
    // directly.
    auto* link = qobject_cast<QLabel*>(pages->currentWidget());
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains("href=\"signin\">Sign In to Gallerion</a> to back up"));

    ModalAnswerer answerer;
    // The steps are queued before the link is activated, because the sign-in dialog is modal and
    // they have to run while it is open.
    answerer.run([](QWidget* setup) {
        EXPECT_EQ(setup->windowTitle(), "Connect to Gallerion");
        SignInFields(*setup).fill("maker", "maker-password");
        // Ticked in the sign-in form: stored at once, shown by the settings.
        checkBoxWithText(*setup, kPrivateSync)->setChecked(true);
        apptest::buttonWithText(*setup, "SIGN IN")->click();
    });
    // Emits the label's signal with the link's target, which spares the test from finding the
    // link's position on screen. The call returns only when the sign-in dialog has closed, so the
    // token and the page can be checked right after it.
    emit link->linkActivated(QStringLiteral("signin"));
    EXPECT_EQ(answerer.shown().size(), 1u);
    EXPECT_TRUE(preferences.gallerionAccessToken().isValid());
    EXPECT_EQ(pages->currentIndex(), 0);
    // The box in the settings follows the one in the sign-in form. Otherwise it would still show
    // the old state, and a later SAVE would store that.
    EXPECT_TRUE(checkBoxWithText(dialog, kPrivateSync)->isChecked());
    auto* userName = dialog.findChild<QLabel*>(QStringLiteral("userName"));
    EXPECT_TRUE(waitUntil([&] { return userName->text() == "maker"; }));
}

class ScanWelcomeTest : public ScanSignInTest {
protected:
    // What the wizard shows: the active step, the visible pages' first
    // heading and the visible buttons.
    std::vector<QString> visibleButtons(QWidget& dialog) {
        std::vector<QString> shown;
        // As the captions are tried in this order, expected lists must follow it, whatever the
        // layout.
        for (const QString& caption : {"Skip this step", "NEXT", "SIGN IN", "DONE"}) {
            for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
                if (b->text() == caption && b->isVisible()) shown.push_back(caption);
            }
        }
        return shown;
    }
    // A page that is not in front still has its labels, so a matching text counts only if it is
    // also visible.
    bool shows(QWidget& dialog, const QString& text) {
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisible()) return true;
        }
        return false;
    }
};

// Goes through the wizard without signing in: each page must show its own heading and buttons and
// hide those of the page before.
TEST_F(ScanWelcomeTest, ThePagesLeadFromTheNameToSignInToTheGuidelines) {
    ASSERT_TRUE(scannerConnected());
    Scan::WelcomeDialog dialog(*context, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Welcome to Loomstead for Velmarine");
    dialog.show();
    auto* steps = dialog.findChild<ChainWidget*>();
    ASSERT_NE(steps, nullptr);

    EXPECT_EQ(steps->activeStep(), 0);
    EXPECT_TRUE(shows(dialog, "Name your Machine"));
    EXPECT_TRUE(shows(dialog, "Help Improve Velmarine"));
    EXPECT_EQ(visibleButtons(dialog), std::vector<QString>{"NEXT"});
    // The consent is stored with every toggle on this page.
    checkBoxWithText(dialog, kConsent)->setChecked(false);
    // Already stored before NEXT is clicked, unlike in the settings dialog, where the consent
    // waits for SAVE.
    EXPECT_FALSE(context->settings().collectUserData.value());

    auto* name = dialog.findChild<QLineEdit*>();
    ASSERT_TRUE(waitUntil([&] { return name->isEnabled(); }));
    name->setText(QStringLiteral("Studio"));
    apptest::buttonWithText(dialog, "NEXT")->click();
    // NEXT sends the name to the scanner, so the round trip comes before the names are examined.
    settle();
    EXPECT_EQ(savedNames(), std::vector<std::string>{"Studio"});
    EXPECT_EQ(steps->activeStep(), 1);
    EXPECT_FALSE(shows(dialog, "Name your Machine"));
    EXPECT_TRUE(shows(dialog, "Sign In"));
    EXPECT_EQ(visibleButtons(dialog), (std::vector<QString>{"Skip this step", "SIGN IN"}));

    // Not signed in: the last page has no user.
    apptest::buttonWithText(dialog, "Skip this step")->click();
    EXPECT_EQ(steps->activeStep(), 2);
    EXPECT_TRUE(shows(dialog,
                      "Almost ready! Here are some guidelines to help you pick out an object "
                      "to scan."));
    // The label exists even without a user and is merely hidden, so it is its visibility that has
    // to be checked.
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("userName"))->isVisible());
    EXPECT_EQ(visibleButtons(dialog), std::vector<QString>{"DONE"});
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    apptest::buttonWithText(dialog, "DONE")->click();
    EXPECT_EQ(accepted.count(), 1);
    // Closed afterwards: the consent stays as toggled.
    EXPECT_FALSE(context->settings().collectUserData.value());
}

// No scanner is needed for this path: the name page lets the user go on without one.
TEST_F(ScanWelcomeTest, ASignInLeadsToTheUserAndAFailureStaysOnItsPage) {
    Scan::WelcomeDialog dialog(*context, nullptr);
    dialog.show();
    apptest::buttonWithText(dialog, "NEXT")->click();
    // The fields are looked up once and serve for both attempts, as a failed sign-in leaves the
    // page in place.
    SignInFields fields(dialog);

    ModalAnswerer answerer;
    answerer.reject();
    fields.fill("maker", "wrong");
    apptest::buttonWithText(dialog, "SIGN IN")->click();
    // The dialog is locked while the sign-in runs and is released for both outcomes, so the second
    // attempt can use the same button.
    EXPECT_FALSE(dialog.isEnabled());
    ASSERT_TRUE(answerer.waitForShown(1));
    ASSERT_TRUE(waitUntil([&] { return dialog.isEnabled(); }));
    EXPECT_EQ(answerer.last().title, kSignInFailedTitle());
    EXPECT_EQ(dialog.findChild<ChainWidget*>()->activeStep(), 1);

    fields.fill("maker", "maker-password");
    apptest::buttonWithText(dialog, "SIGN IN")->click();
    auto* steps = dialog.findChild<ChainWidget*>();
    ASSERT_TRUE(waitUntil([&] { return steps->activeStep() == 2; })) << log.text();
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(preferences.gallerionAccessToken().isValid());
    auto* userName = dialog.findChild<QLabel*>(QStringLiteral("userName"));
    EXPECT_TRUE(userName->isVisible());
    EXPECT_TRUE(waitUntil([&] { return userName->text() == "maker"; }));
    // One message over both attempts: the successful one showed none.
    EXPECT_EQ(answerer.shown().size(), 1u);
}

TEST_F(ScanWelcomeTest, WithoutAScannerNextSendsNoName) {
    // A client that is not connected to any service. The context built on it shares the rest with
    // the fixture, so the missing scanner is the only difference.
    brindlex::BrindlexQt unconnected;
    Scan::Context alone(service.address(), unconnected, &web.manager, &preferences, nullptr);
    Scan::WelcomeDialog dialog(alone, nullptr);
    dialog.show();
    auto* name = dialog.findChild<QLineEdit*>();
    EXPECT_FALSE(name->isEnabled());
    // The name field doubles as a notice, and this text must not be sent as a name, which the last
    // check confirms.
    EXPECT_EQ(name->text(), "No Velmarine Connected");
    apptest::buttonWithText(dialog, "NEXT")->click();
    // A missing scanner does not hold up the wizard.
    EXPECT_EQ(dialog.findChild<ChainWidget*>()->activeStep(), 1);
    settle();
    EXPECT_TRUE(savedNames().empty());
}

TEST_F(ScanWelcomeTest, WhatsNewShowsItsTextAndOkCloses) {
    Scan::FirstRunDialog dialog(*context, nullptr);
    EXPECT_EQ(dialog.windowTitle(),
              QString::fromUtf8("Welcome to Loomstead\xc2\xae for Velmarine 2.4"));
    dialog.show();
    QLabel* message = nullptr;
    // The dialog has several labels, so the message is picked by how it begins.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().startsWith("<p>This update")) message = label;
    }
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->wordWrap());
    EXPECT_TRUE(message->openExternalLinks());
    // The special signs are written as UTF-8 bytes, hence fromUtf8. The text is compared up to the
    // start of the link's address, and its end separately, so the address in between may change
    // without breaking the test.
    const QString expected = QString::fromUtf8(
        "<p>This update includes two new game-changing features that take your Vantrell\xc2\xae "
        "Velmarine\xe2\x84\xa2 Desktop 3D Scanner experience to a whole new level!</p><p><strong>"
        "1.) Vantrell\xc2\xae Anvora\xe2\x84\xa2 Technology</strong></p><p>Scan objects from "
        "multiple angles to create the best possible 3D model.  Anvora improves scan coverage "
        "by allowing you to 'merge' two or more scans of an object, each taken with the object "
        "in a different position! </p><p><strong>2.)  Lighting Acclimation</strong></p><p>"
        "Lighting Acclimation lessens the impact of strong overhead light that could create "
        "halos in your scan. It is activated when you start your scan, and results in higher "
        "quality 3D models.</p><p>To learn more about Loomstead\xc2\xae for Velmarine 2.4, <a "
        "style=\"color: rgb(215,25,31); text-decoration: underline;\" href=\"https://");
    EXPECT_TRUE(message->text().startsWith(expected)) << message->text().toStdString();
    EXPECT_TRUE(message->text().endsWith("\">click here</a>.</p>"));

    auto* ok = qobject_cast<QPushButton*>(apptest::buttonWithText(dialog, "OK"));
    ASSERT_NE(ok, nullptr);
    // As the default button, OK answers to Enter, and as the dialog's focus proxy it takes the
    // focus when the dialog is given it.
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(dialog.focusProxy(), ok);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    ok->click();
    EXPECT_EQ(accepted.count(), 1);
}

}  // namespace
