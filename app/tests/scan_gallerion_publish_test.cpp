// The private backup of a scan and its publication on the sharing service,
// against the web stand-in over HTTPS: what is created, attached, changed
// and published, in which order, how a failed step is taken up again by the
// next start, and that the access token goes to the API only.
#include "scan_sharing_fixture.h"

#include <gallerion/category.h>
#include <gallerion/license.h>
#include <scan/gallerion_private_sync.h>
#include <scan/gallerion_publish.h>

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>

#include <QImage>
#include <QNetworkReply>
#include <QPixmap>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using gallerion_standin::Role;
using gallerion_standin::Rule;
using ::testing::ElementsAre;
using testsupport::qt::waitUntil;

// How a sync or publish ended, each end in order.
struct Ends {
    // One text per signal in the order received, such as "finished 7" or "failed", so a single
    // comparison checks both the number of ends and their kind.
    std::vector<std::string> seen;
    // Holds the number from the latest finished signal; a failure leaves it as it was.
    Gallerion::ZazivID id;
};

// Works for a flow class that has both signals. The lambdas keep a reference to ends and are
// connected without a context object, so ends must exist whenever the flow can still emit.
template <class Flow>
void watch(Flow& flow, Ends& ends) {
    QObject::connect(&flow, &Flow::finished, [&ends](Gallerion::ZazivID id) {
        ends.seen.push_back("finished " + std::to_string(id.get()));
        ends.id = id;
    });
    QObject::connect(&flow, &Flow::failed, [&ends] { ends.seen.push_back("failed"); });
}

class ScanPublishTest : public apptest::ScanSharingTest {
protected:
    ScanPublishTest() { signIn(); }

    // The sync is watched before it is returned, so an end that start() emits at once is recorded
    // too. All syncs made here report into the one syncEnds; a test that makes several has to
    // reset it in between.
    std::shared_ptr<Scan::GallerionPrivateSync> makeSync(const QString& name) {
        auto sync = std::make_shared<Scan::GallerionPrivateSync>(*context, scan, name);
        watch(*sync, syncEnds);
        return sync;
    }

    // Counts from the beginning of ends, not from this call: after one failed run, the end of the
    // next run is awaited with 2. More ends than asked for also pass, so a test that needs an
    // exact number checks it separately.
    bool ended(const Ends& ends, std::size_t count) {
        return waitUntil([&] { return ends.seen.size() >= count; });
    }

    // A request of our own that comes back: once it is back, everything the
    // client sent before it has been answered and handled.
    void sentinel() {
        QNetworkReply* reply = web.manager.get(web.token.authorizedRequest(
            QUrl(QString::fromStdString(web.server().apiBaseUrl() + "users/me"))));
        // A failed ASSERT leaves only this function, and the calling test goes on. The request
        // also shows up in apiCalls() as "GET users/me", which the tests have to expect.
        ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
        reply->deleteLater();
    }

    std::shared_ptr<LibZaziv::Zaziv> scan = boxScan();
    Ends syncEnds;
    // As a member it exists before the constructor body signs in, and it gathers the messages of
    // the whole test until clear() is called.
    testsupport::LogCapture log;
};

TEST_F(ScanPublishTest, ABackupCreatesTheThingOnceAndAttachesTheScanOnce) {
    auto sync = makeSync(QStringLiteral("My Scan 2"));
    sync->start();
    // Comes before any event is processed, so the first run cannot have ended yet.
    sync->start();  // while the first runs: only logged
    ASSERT_TRUE(ended(syncEnds, 1)) << log.text();
    ASSERT_EQ(syncEnds.seen.size(), 1u);
    const unsigned id = syncEnds.id.get();
    EXPECT_EQ(syncEnds.seen[0], "finished " + std::to_string(id));
    // Both calls of start() log this line, even though the second one begins no run; the single
    // end and the single create show that.
    EXPECT_EQ(log.messagesContaining("Starting private sync to Gallerion").size(), 2u);

    const std::string thing = "things/" + std::to_string(id);
    // The create comes first because its answer gives the number used in the later paths. The
    // upload between announcement and confirmation goes to the storage and so is not among the API
    // calls.
    EXPECT_THAT(apiCalls(), ElementsAre("POST things/", "POST " + thing + "/files",
                                        "POST " + thing + "/files/1/uploaded"));
    const auto created = testsupport::parseJson(web.requestsOf(Role::Api)[0].body);
    EXPECT_EQ(created["name"].asString(), "My Scan 2");
    EXPECT_EQ(created["description"].asString(),
              "Scanned with the Vantrell Velmarine Desktop 3D Scanner");
    EXPECT_EQ(created["category"].asString(), "Scans & Replicas");
    EXPECT_EQ(created["license"].asString(), "cc");
    // Comparing the compact text fixes the order of the tags as well as their values.
    EXPECT_EQ(testsupport::compactJson(created["tags"]), "[\"VantrellVelmarine\",\"scan\"]");

    const auto uploads = web.server().uploads();
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].files.size(), 1u);
    // The file name has underscores for the spaces, while the thing keeps its name as typed.
    EXPECT_EQ(uploads[0].files[0].fileName, "My_Scan_2.stl");
    EXPECT_EQ(uploads[0].files[0].content, stlOf(*scan));

    // Done: a later start answers at once and sends nothing.
    web.server().clearRequests();
    sync->start();
    // Checked without waiting: the second end has to be emitted inside start() itself.
    EXPECT_EQ(syncEnds.seen.size(), 2u);
    EXPECT_EQ(syncEnds.seen.back(), "finished " + std::to_string(id));
    // Without this round trip a request still on its way would be missed and the check below would
    // pass too early.
    sentinel();
    EXPECT_THAT(apiCalls(), ElementsAre("GET users/me"));
}

TEST_F(ScanPublishTest, AFailedStepIsTakenUpAgainByTheNextStartWithoutASecondThing) {
    struct Case {
        const char* name;
        // The rule that fails the first run, given the number the thing
        // will have.
        std::function<Rule(int thing)> rule;
        // The API calls of the failed run and of the next one, numbers as N.
        std::vector<std::string> failedRun;
        // Needs at least two entries, because the test looks up the one before the last.
        std::vector<std::string> nextRun;
    };
    // The network layer sends a request again when its connection closes
    // without an answer: a dropping rule drops every attempt, and the
    // attempts count as one call.
    const auto dropEvery = [](Rule rule) {
        // The rule must not run out: if a repeated attempt got through, the first run would finish
        // instead of failing.
        rule.times = -1;
        return rule;
    };
    // After a failed create there is no thing to go on with, so the next start repeats every step.
    const std::vector<std::string> whole = {"POST things/", "POST things/N/files",
                                            "POST things/N/files/N/uploaded"};
    // Here the thing already exists. The next start must go on with the announcement, since
    // another create would leave two things for one scan.
    const std::vector<std::string> attachOnly = {"POST things/N/files",
                                                 "POST things/N/files/N/uploaded"};
    const std::vector<Case> cases = {
        {"the create is refused",
         [&](int) { return Rule::reply(Role::Api, "POST", web.apiPath("things/"), 500, "{}"); },
         {"POST things/"},
         whole},
        {"the create's connection drops",
         [&](int) { return dropEvery(Rule::drop(Role::Api, "POST", web.apiPath("things/"))); },
         {"POST things/"},
         whole},
        {"the file announcement is refused",
         [&](int thing) {
             return Rule::reply(Role::Api, "POST",
                                web.apiPath("things/" + std::to_string(thing) + "/files"), 503,
                                "{}");
         },
         {"POST things/", "POST things/N/files"},
         attachOnly},
        {"the storage drops the upload",
         [&](int) { return dropEvery(Rule::drop(Role::Storage, "POST", "/")); },
         {"POST things/", "POST things/N/files"},
         attachOnly},
    };
    // Every number of a call as N; repeated attempts as one.
    const auto calls = [this] {
        // "POST things/3/files/1/uploaded" becomes "POST things/N/files/N/uploaded". Only
        // neighbours are joined, so the order of different calls stays visible.
        std::vector<std::string> found;
        for (const std::string& call : apiCalls()) {
            const std::string shape = std::regex_replace(call, std::regex("[0-9]+"), "N");
            if (found.empty() || found.back() != shape) found.push_back(shape);
        }
        return found;
    };
    // A failed create uses up no number, so each case takes exactly one: the first gets thing 1 in
    // its second run, the third gets thing 3 in its first run.
    int nextThing = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web.server().clearRequests();
        web.server().script(c.rule(nextThing));
        auto sync = makeSync(QStringLiteral("vase"));
        // Assigns to the same object that the lambdas refer to, so the connections made by
        // makeSync() stay valid.
        syncEnds = Ends();

        sync->start();
        ASSERT_TRUE(ended(syncEnds, 1));
        EXPECT_THAT(syncEnds.seen, ElementsAre("failed"));
        EXPECT_EQ(calls(), c.failedRun);
        EXPECT_TRUE(log.contains("Gallerion sync failed"));

        web.server().clearRequests();
        // Rules that drop every attempt would otherwise fail the next run and the following cases
        // as well.
        web.server().clearScripts();
        // It has to be the same sync object, as this one knows how far the failed run came.
        sync->start();
        ASSERT_TRUE(ended(syncEnds, 2));
        EXPECT_EQ(syncEnds.seen[1], "finished " + std::to_string(nextThing));
        EXPECT_EQ(calls(), c.nextRun);
        // The entry before the last is the announcement in both lists: index 1 of three, index 0
        // of two. The unshaped calls are used because calls() hides the number, and the file must
        // go to the thing of this case.
        EXPECT_EQ(apiCalls().at(c.nextRun.size() - 2),
                  "POST things/" + std::to_string(nextThing) + "/files");
        EXPECT_EQ(web.server().uploads().back().files.at(0).fileName, "vase.stl");
        ++nextThing;
    }
}

TEST_F(ScanPublishTest, TheTokenGoesToTheApiOnlyAndAConfirmationElsewhereIsRefused) {
    // The storage sends the confirmation to the web site instead of the API.
    web.server().script(
        Rule::redirect(Role::Storage, "POST", "/", web.server().siteUrl() + "/confirm", 303));
    // A confirmation that did reach the site would be answered with success, so the failure can
    // only come from the client refusing to send it.
    web.server().script(Rule::reply(Role::Site, "POST", "/confirm", 200, "{}"));
    auto sync = makeSync(QStringLiteral("vase"));
    sync->start();
    ASSERT_TRUE(ended(syncEnds, 1));
    EXPECT_THAT(syncEnds.seen, ElementsAre("failed"));
    EXPECT_TRUE(log.contains("Refusing to send the access token to"));
    for (const auto& request : web.server().requests()) {
        SCOPED_TRACE(request.method + " " + request.path);
        // Checks both directions: API requests must carry the token, and requests to the storage
        // or the site must not.
        EXPECT_EQ(request.hasHeader("Authorization"), request.role == Role::Api);
    }
    EXPECT_EQ(web.requestsOf(Role::Storage).size(), 1u);
    // The refusal has to come before anything is sent, not merely leave the token out.
    EXPECT_TRUE(web.requestsOf(Role::Site).empty());
}

TEST_F(ScanPublishTest, ClosingTheWindowDuringABackupEndsItWithoutAnotherRequest) {
    web.server().script(
        Rule::holdUntilReleased(Role::Api, "POST", web.apiPath("things/"), "create"));
    auto sync = makeSync(QStringLiteral("vase"));
    sync->start();
    // The create must have reached the server before the sync goes away; otherwise it might never
    // be sent and the list below would not hold.
    ASSERT_TRUE(waitUntil([&] { return web.server().heldCount("create") == 1; }));
    // Dropping the test's pointer stands for closing the window. The answer is released only
    // afterwards, so it arrives when nobody is left to go on with the file.
    sync.reset();
    web.server().release("create");
    sentinel();
    EXPECT_THAT(apiCalls(), ElementsAre("POST things/", "GET users/me"));
    // An abandoned backup reports neither success nor failure.
    EXPECT_TRUE(syncEnds.seen.empty());
}

class ScanPublishFlowTest : public ScanPublishTest {
protected:
    // Publishes the scan through a fresh backup with the given photo.
    std::vector<std::string> publish(const QPixmap& photo) {
        // The sync is handed over without being started; the publication starts it itself.
        auto sync = makeSync(QStringLiteral("vase"));
        Scan::GallerionPublish flow(*context, sync, QStringLiteral("Blue vase"),
                                    QString::fromUtf8("A vase \xe2\x80\x94 scanned"),
                                    Gallerion::License::gnuGeneralPublicLicense(),
                                    Gallerion::Category("Sculptures", "u", "p"), photo);
        // Kept apart from syncEnds, so the end of the backup is not taken for the end of the
        // publication.
        Ends ends;
        watch(flow, ends);
        flow.start();
        // EXPECT instead of ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(ended(ends, 1)) << log.text();
        publishEnds = ends;
        return ends.seen;
    }

    Ends publishEnds;
};

TEST_F(ScanPublishFlowTest, PublishingBacksUpChangesAttachesThePhotoAndPublishesInThatOrder) {
    QImage picture(64, 48, QImage::Format_RGB32);
    // One flat colour in a lossless format lets the pixel at the end be compared exactly.
    picture.fill(QColor(10, 200, 30));
    EXPECT_THAT(publish(QPixmap::fromImage(picture)), ElementsAre("finished 1"));
    EXPECT_TRUE(log.contains("Starting to publish Zaziv #1"));
    // The photo is the second file of the same thing, hence files/2, and the publish call comes
    // last, once everything is attached.
    EXPECT_THAT(apiCalls(),
                ElementsAre("POST things/", "POST things/1/files", "POST things/1/files/1/uploaded",
                            "PATCH things/1/", "POST things/1/files",
                            "POST things/1/files/2/uploaded", "POST things/1/publish"));
    const auto requests = web.requestsOf(Role::Api);
    // Index 3 is the PATCH, after the three calls of the backup.
    const auto changed = testsupport::parseJson(requests[3].body);
    EXPECT_EQ(changed["name"].asString(), "Blue vase");
    EXPECT_EQ(changed["description"].asString(), "A vase \xe2\x80\x94 scanned");
    EXPECT_EQ(changed["license"].asString(), "gpl");
    EXPECT_EQ(changed["category"].asString(), "Sculptures");
    EXPECT_EQ(testsupport::compactJson(changed["tags"]), "[\"VantrellVelmarine\",\"scan\"]");

    const auto uploads = web.server().uploads();
    ASSERT_EQ(uploads.size(), 2u);
    const auto& photo = uploads[1].files.at(0);
    EXPECT_EQ(photo.fileName, "photo.png");
    EXPECT_EQ(photo.contentType, "application/sla");
    const QImage sent = QImage::fromData(QByteArray::fromStdString(photo.content), "PNG");
    EXPECT_EQ(sent.size(), QSize(64, 48));
    EXPECT_EQ(sent.pixelColor(5, 5), QColor(10, 200, 30));
}

TEST_F(ScanPublishFlowTest, WithoutAPhotoNothingIsAttachedBesidesTheScan) {
    // A null pixmap means no photo: the announcement and confirmation of a second file drop out,
    // leaving five calls instead of seven.
    EXPECT_THAT(publish(QPixmap()), ElementsAre("finished 1"));
    EXPECT_THAT(apiCalls(),
                ElementsAre("POST things/", "POST things/1/files", "POST things/1/files/1/uploaded",
                            "PATCH things/1/", "POST things/1/publish"));
    EXPECT_EQ(web.server().uploads().size(), 1u);
}

TEST_F(ScanPublishFlowTest, EachFailingStepEndsThePublicationOnce) {
    struct Case {
        const char* name;
        // The failing request, below the API base, of the thing numbered N.
        const char* method;
        // The letter N is replaced by the expected number before the rule is set.
        const char* path;
    };
    const std::vector<Case> cases = {
        {"the backup", "POST", "things/"},
        {"the change", "PATCH", "things/N/"},
        {"the publication", "POST", "things/N/publish"},
    };
    int nextThing = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure message is counted per case below, so messages of earlier cases must be
        // gone.
        log.clear();
        web.server().clearRequests();
        const std::string path =
            std::regex_replace(c.path, std::regex("N"), std::to_string(nextThing));
        web.server().script(Rule::reply(Role::Api, c.method, web.apiPath(path), 500, "{}"));
        auto sync = makeSync(QStringLiteral("vase"));
        Scan::GallerionPublish flow(*context, sync, QStringLiteral("vase"), QStringLiteral("d"),
                                    Gallerion::License(), Gallerion::Category(), QPixmap());
        Ends ends;
        watch(flow, ends);
        flow.start();
        ASSERT_TRUE(ended(ends, 1));
        EXPECT_THAT(ends.seen, ElementsAre("failed"));
        EXPECT_EQ(log.messagesContaining("Gallerion publish failed").size(), 1u);
        // The refused request is the last one: no later step is tried after a failure.
        EXPECT_EQ(apiCalls().back(), std::string(c.method) + " " + path);
        // The refused create made no thing, so the change case works on thing 1 and the
        // publication case on thing 2.
        if (std::string(c.path) != "things/") ++nextThing;
    }
}

TEST_F(ScanPublishFlowTest, WithoutABackupThePublicationFailsAtOnce) {
    Scan::GallerionPublish flow(*context, nullptr, QStringLiteral("vase"), QStringLiteral("d"),
                                Gallerion::License(), Gallerion::Category(), QPixmap());
    Ends ends;
    watch(flow, ends);
    flow.start();
    // No waiting here: the failure has to be reported within start().
    EXPECT_THAT(ends.seen, ElementsAre("failed"));
    EXPECT_TRUE(log.contains("Gallerion publish failed"));
    sentinel();
    EXPECT_THAT(apiCalls(), ElementsAre("GET users/me"));
}

}  // namespace
