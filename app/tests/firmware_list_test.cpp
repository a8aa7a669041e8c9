// The firmware catalogue's list, downloaded from the web stand-in over HTTPS:
// the packages it names, and the failures that keep the previous list.
#include "firmware/firmware_list.h"

#include "firmware_catalogue_fixture.h"

#include <testsupport/qt/wait.h>
#include <testsupport/web_standin.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gallerion_standin::Role;
using gallerion_standin::Rule;
using testsupport::qt::waitUntil;

// The catalogue fixture is a base class, so the server is there before list exists and until after
// it is gone.
class FirmwareListTest : public ::testing::Test, protected firmwaretest::CatalogueFixture {
protected:
    // Updates from the catalogue and waits for the outcome: true when the
    // update finished, false when it failed.
    bool update(const QString& base) {
        // The spies count over the whole test, so the outcome is told by the change since here.
        const int finishedBefore = finished.count();
        const int failedBefore = failed.count();
        list.update(manager, base);
        EXPECT_TRUE(waitUntil(
            [&] { return finished.count() + failed.count() > finishedBefore + failedBefore; }));
        // Exactly one signal for an update: finishing and failing exclude each other. A wait that
        // times out fails both checks and then returns false.
        EXPECT_EQ(finished.count() + failed.count(), finishedBefore + failedBefore + 1);
        return finished.count() > finishedBefore;
    }
    bool update() { return update(catalogueUrl()); }

    std::vector<std::string> urls() const {
        std::vector<std::string> urls;
        for (const FirmwarePackage& package : list.packages()) urls.push_back(package.url());
        return urls;
    }

    // Declared before the spies, which connect to it as they are built.
    Vantrell::FirmwareList list;
    QSignalSpy finished{&list, &Vantrell::FirmwareList::updateFinished};
    QSignalSpy failed{&list, &Vantrell::FirmwareList::updateFailed};
};

TEST_F(FirmwareListTest, ReadsTheListsPackagesAsRemotePackagesBelowTheCatalogue) {
    EXPECT_TRUE(list.packages().empty());
    ASSERT_TRUE(update());
    EXPECT_EQ(urls(), (std::vector<std::string>{packageUrl("scanner/1.4.vtfw"),
                                                packageUrl("scanner/1.10.vtfw"),
                                                packageUrl("other.vtfw")}));
    // The second package, since the list keeps the catalogue's order.
    const FirmwarePackage newer = *std::next(list.packages().begin());
    EXPECT_EQ(newer.storageKind(), FirmwarePackage::Remote);
    EXPECT_EQ(newer.displayName(), "Scanner 1.10");
    EXPECT_EQ(newer.manifest().supportedMachines.size(), 2u);
    EXPECT_EQ(newer.manifest().sha256, firmwaretest::sha256(image("scanner/1.10.vtfw")));
    // One request in all: reading the list downloads no package.
    EXPECT_EQ(cataloguePaths(), std::vector<std::string>{"/vtfw/list.json"});
    EXPECT_TRUE(log.contains("Requesting " + web->catalogueUrl() + "/list.json"));
}

TEST_F(FirmwareListTest, RefusesASecondUpdateWhileOneIsPending) {
    // Holds the answer back, so that the first update is surely still pending when the second is
    // asked for; waiting for the held request makes certain that it has reached the server.
    web->script(Rule::holdUntilReleased(Role::Catalogue, "GET", "/vtfw/list.json", "list"));
    list.update(manager, catalogueUrl());
    ASSERT_TRUE(waitUntil([&] { return web->heldCount("list") == 1; }));
    list.update(manager, catalogueUrl());
    EXPECT_TRUE(log.contains("Update already in progress"));
    web->release("list");
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    // The next update's signal comes after any that the refused one could
    // have given.
    ASSERT_TRUE(update());
    // Two finished updates and two requests from three calls: the refused call neither signals nor
    // sends anything.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(cataloguePaths().size(), 2u);
}

TEST_F(FirmwareListTest, AListWithAnUnreadableElementFailsWholeAndKeepsThePreviousPackages) {
    ASSERT_TRUE(update());
    const std::vector<std::string> before = urls();

    Json::Value broken(Json::arrayValue);
    Json::Value element(Json::objectValue);
    // The first element is complete and the second lacks its path. A list filled element by
    // element would already hold first.vtfw when the error comes, so comparing with the earlier
    // URLs shows that it is replaced whole or not at all.
    element["manifest"] = packages[0].manifest;
    element["path"] = "first.vtfw";
    broken.append(element);
    element.removeMember("path");
    broken.append(element);
    web->script(Rule::reply(Role::Catalogue, "GET", "/vtfw/list.json", 200, broken.toStyledString(),
                            "application/json"));
    EXPECT_FALSE(update());
    EXPECT_EQ(urls(), before);
    // The missing member's error names the element.
    EXPECT_TRUE(log.contains(element.toStyledString()));
}

TEST_F(FirmwareListTest, NetworkAndContentFailuresKeepThePreviousPackages) {
    ASSERT_TRUE(update());
    const std::vector<std::string> before = urls();
    Rule dropEveryTime = Rule::drop(Role::Catalogue, "GET", "/vtfw/list.json");
    dropEveryTime.times = -1;
    // The numbers in the logged texts are Qt's network error codes, not HTTP statuses: a 500 reply
    // gives 401 (InternalServerError) and a 404 gives 203 (ContentNotFoundError). The last two
    // cases arrive with status 200 and fail only when their content is read.
    const struct {
        const char* what;
        Rule rule;
        const char* logged;
    } cases[] = {
        {"server error", Rule::reply(Role::Catalogue, "GET", "/vtfw/list.json", 500, "oops"),
         "Reply error: 401"},
        {"not found", Rule::reply(Role::Catalogue, "GET", "/vtfw/list.json", 404),
         "Reply error: 203"},
        // Every time: the network layer sends a request again once when its
        // connection closes before an answer.
        {"dropped", dropEveryTime, "Reply error: "},
        {"not JSON", Rule::reply(Role::Catalogue, "GET", "/vtfw/list.json", 200, "<html>"),
         "Syntax error"},
        {"bad manifest",
         Rule::reply(Role::Catalogue, "GET", "/vtfw/list.json", 200,
                     R"([{"manifest": {"description": "", "product": "", "version": [1],
                          "supported_machines": [], "format": 1}, "path": "a"}])"),
         "Invalid firmware manifest format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The dropped case's "Reply error: " would also match the entries of the cases before it,
        // so the log is emptied each time.
        log.clear();
        web->script(c.rule);
        EXPECT_FALSE(update());
        EXPECT_EQ(urls(), before);
        EXPECT_FALSE(log.messagesContaining(c.logged).empty()) << log.text();
        // The drop rule has no limit and, left in place, would go on answering in the cases after
        // it.
        web->clearScripts();
    }
}

TEST_F(FirmwareListTest, RefusesACatalogueWhoseCertificateIsNotTrusted) {
    // A stand-in of its own, whose authority nobody trusts.
    testsupport::WebStandin stranger(gallerion_standin::Scenario::defaults(), folder.path());
    // This server has the same folder as the trusted one, so the list it offers is the same and
    // the certificate's authority is what differs.
    EXPECT_FALSE(update(QString::fromStdString(stranger->catalogueUrl())));
    EXPECT_TRUE(list.packages().empty());
    EXPECT_TRUE(log.contains("Reply error: 6")) << log.text();  // the TLS handshake failed
    // Nothing was served.
    for (const auto& request : stranger->requests()) {
        EXPECT_NE(request.role, Role::Catalogue) << request.path;
    }
}

}  // namespace
