// The update check against an HTTPS server of the test: which release is
// offered, the manifests that are refused, and which download links open.
#include <app_support/application_under_test.h>
#include <app_support/program_home.h>
#include "loopback_web_server.h"
#include "shell/loomstead_application.h"

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <json/value.h>

#include <QDesktopServices>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using apptest::ApplicationUnderTest;
using apptest::LoopbackWebServer;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::waitUntil;

// SetUp compares the server's whole request list with this one path, so an extra request fails it
// as much as a wrong address does.
const char kManifestPath[] = "/loomstead/LoomsteadBundle.json";

// Records the addresses the program hands to the desktop.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Qt finds the slot by its name, "open", at run time, so renaming it or dropping Q_OBJECT
    // still compiles but nothing would be recorded.
    OpenedUrls() {
        for (const char* scheme : kSchemes) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    // The handlers are registered for the whole process. They are removed here so that none is
    // left pointing at a recorder that is gone when the next case makes its own.
    ~OpenedUrls() override {
        for (const char* scheme : kSchemes) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QStringList urls;

public slots:
    void open(const QUrl& url) { urls << url.toString(); }

private:
    // Schemes the program must refuse are listed too: a link opened by mistake then lands in urls
    // and fails the comparison, instead of reaching the real desktop. A scheme used in a new case
    // has to be added here.
    static constexpr const char* kSchemes[] = {"https", "http", "file", "ftp", "javascript"};
};

// The program, checking for updates at the test's server (made once the
// application object is there to serve it), whose first answer is an empty
// manifest.
class UpdateCheck : public ::testing::Test {
protected:
    // An ASSERT that fails in here keeps the test body from running, so each test starts from a
    // check that is known to work.
    void SetUp() override {
        app = std::make_unique<ApplicationUnderTest>(standin.address());
        server = std::make_unique<LoopbackWebServer>(LoopbackWebServer::Scheme::Https);
        QSettings().setValue(QStringLiteral("updateHost"), server->hostAndPort());
        QSettings().setValue(QStringLiteral("skipUpdateCheck"), false);
        // An empty manifest offers nothing, so no dialog opens at this point, where no
        // ModalAnswerer exists to answer it.
        ASSERT_TRUE(check("{}", "parsing update response")) << apptest::logFileText();
        ASSERT_EQ(server->requests(), QStringList{kManifestPath});
    }

    // Taken down in the reverse order of SetUp: the server needs the application object for as
    // long as it lives.
    void TearDown() override {
        server.reset();
        app.reset();
    }

    // Runs one check; true when it ended (with the given log line).
    bool check(const QByteArray& manifest, const std::string& lastLine,
               LoopbackWebServer::Reply reply = {}) {
        // The reply is a copy, so the caller's other choices, such as sendLength, stay as given
        // and only the body is filled in.
        reply.body = manifest;
        server->setReply(reply);
        log.reset();  // captures nest: the old one goes first
        // A new capture for each check keeps a line logged by an earlier check from ending the
        // wait at once.
        log = std::make_unique<testsupport::LogCapture>();
        (*app)->checkForUpdates();
        // The caller looks at dialogs and log right after this returns, so lastLine has to be a
        // line after which nothing more is expected of the check.
        return waitUntil([&] { return log->contains(lastLine); });
    }

    // Declared first, so it is there when SetUp asks for its address and is destroyed after the
    // application that uses it.
    testsupport::Standin standin;
    std::unique_ptr<ApplicationUnderTest> app;
    std::unique_ptr<LoopbackWebServer> server;
    // Holds the messages of the latest check only, since check() replaces it.
    std::unique_ptr<testsupport::LogCapture> log;
};

// Each case runs a whole check on the same application, so no case may leave a dialog open or
// depend on the one before.
TEST_F(UpdateCheck, OffersTheNewestReleaseWhenItIsNewerAndForThisPlatform) {
    struct Case {
        const char* name;
        const char* manifest;
        QString offered;     // empty: nothing is offered
        std::string logged;  // the platform line, or empty
    };
    const std::vector<Case> cases = {
        {"newest wins",
         R"({"2.4.2.0": {"dialogText": "two four two"},
             "2.5.0.0": {"dialogText": "two five"},
             "2.4.1.44": {"dialogText": "one build later"}})",
         "two five", ""},
        {"one build newer", R"({"2.4.1.44": {"dialogText": "build 44"}})", "build 44", ""},
        {"same version", R"({"2.4.1.43": {"dialogText": "same"}})", "", ""},
        {"short name reads older", R"({"2.5": {"dialogText": "2.2.2.5"}})", "", ""},
        {"empty manifest", "{}", "", ""},
        {"not for this platform, whatever the value",
         R"({"3.0.0.0": {"dialogText": "three", "notForWindows": false}})", "",
         "Newer release ignored -- not for this platform"},
        {"marker of another version", R"({"3.0.0.0": {"dialogText": "three", "notForWindows7": 1,
             "notForWindows8": 1, "notForWindowsXP": 1, "notForWindowsVista": 1}})",
         "three", ""},
        {"equal versions: the first name wins",
         R"({"3.0.0.1": {"dialogText": "second"}, "3.0.0.01": {"dialogText": "first"}})", "first",
         ""},
        {"markup is text", R"({"3.0.0.0": {"dialogText": "<b>bold</b> & <a href='x'>link</a>"}})",
         "<b>bold</b> & <a href='x'>link</a>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so shown() counts the dialogs of this case alone.
        ModalAnswerer answers;
        // Starts as a value the test does not accept: if no label carries the offered text, the
        // PlainText expectation below fails.
        Qt::TextFormat format = Qt::AutoText;
        if (!c.offered.isEmpty()) {
            // Runs while check() waits, so the locals it captures by reference are still alive.
            // The label's format is read before the click, because the dialog may be gone
            // afterwards.
            answers.run([&](QWidget* dialog) {
                for (QLabel* label : dialog->findChildren<QLabel*>()) {
                    if (label->text() == c.offered) format = label->textFormat();
                }
                ModalAnswerer::clickCaption(dialog, QStringLiteral("&Continue"));
            });
        }
        // The same line ends the wait with and without an offer, which lets the cases that offer
        // nothing finish without running into a time-out.
        ASSERT_TRUE(check(c.manifest, "parsing update response")) << log->text();
        if (c.offered.isEmpty()) {
            EXPECT_TRUE(answers.shown().empty());
        } else {
            ASSERT_EQ(answers.shown().size(), 1u);
            EXPECT_EQ(answers.last().title, "Updates Available");
            EXPECT_EQ(answers.last().text, c.offered);
            EXPECT_EQ(answers.last().buttons, QStringList({"&Continue", "&Download"}));
            // With plain text the label shows tags from the manifest as characters; under AutoText
            // Qt could take "<b>bold</b>" for markup.
            EXPECT_EQ(format, Qt::PlainText);
        }
        EXPECT_EQ(log->contains("Newer release ignored -- not for this platform"),
                  !c.logged.empty());
        // Leaves out the first letter to match both "Error" and "error".
        EXPECT_EQ(log->messagesContaining("rror").size(), 0u) << log->text();
    }
}

TEST_F(UpdateCheck, RefusesWhatIsNoManifest) {
    // Would be offered if it were read.
    const QByteArray offer = R"("3.0.0.0": {"dialogText": "big"})";
    // Blanks between JSON tokens are allowed, so this is a valid manifest that only its size rules
    // out: 1,048,576 spaces, 32 bytes of offer and two braces make 1,048,610 bytes, 34 over 1 MiB.
    const QByteArray padded = "{" + QByteArray(1024 * 1024, ' ') + offer + "}";
    struct Case {
        const char* name;
        QByteArray body;
        // False makes the server leave out the length, so the limit has to be noticed while the
        // body comes in.
        bool sendLength;
        std::string refusal;
        std::string lastLine;
    };
    // The two nested rows lie on either side of the reader's depth limit: 1000 levels fail while
    // parsing, 900 parse and fail only when the dialog text is converted to a string.
    const std::vector<Case> cases = {
        {"array", "[{\"3.0.0.0\": {}}]", true, "Update manifest refused: not a JSON object",
         "Update manifest refused: not a JSON object"},
        {"text", "\"3.0.0.0\"", true, "Update manifest refused: not a JSON object",
         "Update manifest refused: not a JSON object"},
        {"release that is no object", R"({"3.0.0.0": "big"})", true,
         "Update manifest refused: release 3.0.0.0 is not a JSON object",
         "Update manifest refused: release 3.0.0.0 is not a JSON object"},
        {"not JSON", "<html>no</html>", true, "couldn't parse response when checking updates",
         "couldn't parse response when checking updates"},
        // Too deep for the reader (which throws), and still an answer to
        // report like any unreadable one.
        {"nested deeper than the reader goes",
         "{\"3.0.0.0\": " + QByteArray::fromStdString(testsupport::deeplyNested(1000)) + "}", true,
         "couldn't parse response when checking updates",
         "couldn't parse response when checking updates"},
        // Readable, but the release's text is no text however deep it goes.
        {"dialog text nested deep",
         "{\"3.0.0.0\": {\"dialogText\": " +
             QByteArray::fromStdString(testsupport::deeplyNested(900)) + "}}",
         true, "Type is not convertible to string", "Type is not convertible to string"},
        // Everything of the reply is done once the refusal is logged.
        {"over 1 MiB, said in advance", padded, true, "Update manifest refused: larger than 1 MiB",
         "Update manifest refused: larger than 1 MiB"},
        {"over 1 MiB, as it arrives", padded, false, "Update manifest refused: larger than 1 MiB",
         "Update manifest refused: larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gets no answers to give; it is there to show that no dialog came up.
        ModalAnswerer nothingOffered;
        LoopbackWebServer::Reply reply;
        reply.sendLength = c.sendLength;
        ASSERT_TRUE(check(c.body, c.lastLine, reply)) << log->text();
        EXPECT_TRUE(log->contains(c.refusal)) << log->text();
        // The refusal must begin the message, not turn up inside a longer one. Taking element 0 is
        // fine because check() has already waited for this text.
        EXPECT_EQ(log->messagesContaining(c.refusal)[0].find(c.refusal), 0u);
        EXPECT_TRUE(nothingOffered.shown().empty());
    }
}

TEST_F(UpdateCheck, OpensOnlyWebDownloadLinksAndOnlyWhenAsked) {
    struct Case {
        QString link;
        // With 1 the download is asked for, with 0 it is not: the same kind of https link is
        // opened in the first row and left alone in the third.
        int answer;
        QStringList opened;
        bool refusalLogged;
    };
    const std::vector<Case> cases = {
        {"https://dl.example/loomstead-3.0.deb",
         1,
         {"https://dl.example/loomstead-3.0.deb"},
         false},
        {"http://dl.example/loomstead", 1, {"http://dl.example/loomstead"}, false},
        {"https://dl.example/loomstead", 0, {}, false},
        {"file:///etc/passwd", 1, {}, true},
        {"ftp://dl.example/loomstead", 1, {}, true},
        {"javascript:alert(1)", 1, {}, true},
        {"", 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        // Has to exist before the check runs, or an opened link would go to the real desktop.
        OpenedUrls desktop;
        ModalAnswerer answers;
        answers.pressCode(c.answer);
        // Building the manifest as a JSON value leaves the quoting of the link to the writer.
        Json::Value manifest;
        manifest["3.0.0.0"]["dialogText"] = "three";
        manifest["3.0.0.0"]["downloadLink"] = c.link.toStdString();
        ASSERT_TRUE(
            check(QByteArray::fromStdString(manifest.toStyledString()), "parsing update response"));
        // The offer appears whatever the link's scheme is; a link that is refused shows only in
        // the log and in the empty list of opened addresses.
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(desktop.urls, c.opened);
        EXPECT_EQ(log->contains("Not opening the download link"), c.refusalLogged) << log->text();
    }
}

// Does without the fixture, because the settings must be in place before the application starts
// and each case needs an application of its own.
TEST(UpdateCheckSettings, SkippedCheckAndUnusableHostsSendNothing) {
    struct Case {
        const char* name;
        bool skip;
        QString host;
        std::string logged;
    };
    // The first host is well formed, so only the skip flag stops that check. The path, user and
    // query rows each add one part to the same host and port, so that part alone causes the
    // refusal.
    const std::vector<Case> cases = {
        {"skipped", true, "127.0.0.1:1", "skipping check for updates"},
        {"path in the host", false, "127.0.0.1:1/other",
         "Not checking for updates: the update host \"127.0.0.1:1/other\" is no host name"},
        {"user in the host", false, "user@127.0.0.1:1",
         "Not checking for updates: the update host \"user@127.0.0.1:1\" is no host name"},
        {"query in the host", false, "127.0.0.1:1?x=1",
         "Not checking for updates: the update host \"127.0.0.1:1?x=1\" is no host name"},
        {"empty host", false, "", "Not checking for updates: the update host \"\" is no host name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::ProgramHome home;
        testsupport::Standin standin;
        // Written before the application is constructed, since the check at start-up reads it.
        QSettings().setValue(QStringLiteral("updateHost"), c.host);
        // The check of the start-up decides before anything is sent.
        ApplicationUnderTest app(standin.address(), c.skip
                                                        ? ApplicationUnderTest::UpdateCheck::Skip
                                                        : ApplicationUnderTest::UpdateCheck::Run);
        const std::string log = apptest::logFileText();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // No server is there to count requests, so a log without this word stands for no reply
        // having been handled.
        EXPECT_EQ(log.find("ReplyHandler"), std::string::npos) << log;
    }
}

}  // namespace

#include "update_check_test.moc"
