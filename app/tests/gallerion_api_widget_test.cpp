// The main window's diagnostic panel of the sharing-service user (Shift+F10)
// in the printing program, against the web stand-in over HTTPS: the program
// trusts the stand-in's authority through SUITE_CA_CERTIFICATES and finds the
// service through the environment, as ./run.sh sets them.
#include <app_support/application_under_test.h>
#include "served_records.h"
#include "window/loomstead_window.h"
#include "window_controls.h"

#include "core/preferences.h"
#include "gallerion/access_token.h"
#include "shell/loomstead_application.h"

#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/scoped_env.h>
#include <testsupport/standin.h>
#include <testsupport/web_standin.h>

#include <gallerion_standin/scenario.h>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using gallerion_standin::Scenario;
using testsupport::qt::waitUntil;

// The web stand-in's addresses and authority in the environment, set before
// the application object reads them.
struct WebServicesInEnvironment {
    explicit WebServicesInEnvironment(testsupport::WebStandin& web) {
        env.set("SUITE_CA_CERTIFICATES", web.caCertificatePath());
        env.set("GALLERION_API_URL", web->apiBaseUrl());
        env.set("GALLERION_SITE_URL", web->siteUrl());
    }
    testsupport::ScopedEnv env;
};

// One row of a panel: its label and its field.
using Rows = std::vector<std::pair<std::string, std::string>>;

// The panels that are open: visible top-level widgets whose layout is a
// form.
std::vector<QWidget*> panels() {
    std::vector<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QFormLayout*>(widget->layout())) {
            found.push_back(widget);
        }
    }
    return found;
}

Rows rowsOf(QWidget* panel) {
    auto form = qobject_cast<QFormLayout*>(panel->layout());
    Rows rows;
    for (int row = 0; row < form->rowCount(); ++row) {
        auto label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        auto field = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        rows.emplace_back(label ? label->text().toStdString() : "?",
                          field ? field->text().toStdString() : "?");
    }
    return rows;
}

Rows filledRows(const Json::Value& record, const std::string& api) {
    const std::string url = api + "users/" + record["name"].asString();
    return {{"name", record["name"].asString()},
            {"fullName", record["full_name"].asString()},
            {"url", url},
            {"publicUrl", record["public_url"].asString()},
            {"thumbnailUrl", record["thumbnail"].asString()},
            {"bio", record["bio"].asString()},
            {"location", record["location"].asString()},
            {"thingsUrl", url + "/things_url"},
            {"copiesUrl", url + "/copies_url"},
            {"likesUrl", url + "/likes_url"},
            {"defaultLicense", record["default_license"].asString()},
            {"email", record["email"].asString()}};
}

class ApiWidgetTest : public ::testing::Test {
protected:
    LoomsteadWindow* newWindow() {
        app->createEditor(QString());
        const QList<LoomsteadWindow*> windows = apptest::editorWindows();
        EXPECT_EQ(windows.size(), 1);
        LoomsteadWindow* window = windows.value(0);
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
        return window;
    }

    // Presses Shift+F10 in the window and returns the panel it opened.
    QWidget* pressShiftF10(LoomsteadWindow* window) {
        const std::vector<QWidget*> before = panels();
        QTest::keyClick(window, Qt::Key_F10, Qt::ShiftModifier);
        std::vector<QWidget*> opened;
        for (QWidget* panel : panels()) {
            if (std::find(before.begin(), before.end(), panel) == before.end()) {
                opened.push_back(panel);
            }
        }
        EXPECT_EQ(opened.size(), 1u);
        return opened.size() == 1 ? opened[0] : nullptr;
    }

    testsupport::Standin service;
    testsupport::WebStandin web;
    WebServicesInEnvironment environment{web};
    apptest::ApplicationUnderTest app{service.address()};
};

TEST_F(ApiWidgetTest, EachPressOpensAPanelThatFillsWithTheSignedInUser) {
    const std::string token = web->addToken(Scenario::defaultUserName);
    app->preferences()->setGallerionAccessToken(
        Gallerion::AccessToken(QByteArray::fromStdString(token)));
    LoomsteadWindow* window = newWindow();

    QWidget* first = pressShiftF10(window);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), nullptr);
    const Json::Value record = gallerionTest::servedUserRecord(web, Scenario::defaultUserName);
    const Rows filled = filledRows(record, web->apiBaseUrl());
    ASSERT_TRUE(waitUntil([&] { return rowsOf(first) == filled; }))
        << testing::PrintToString(rowsOf(first));

    // A second press opens a further panel with a request of its own.
    QWidget* second = pressShiftF10(window);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    ASSERT_TRUE(waitUntil([&] { return rowsOf(second) == filled; }));
    int fetches = 0;
    for (const auto& request : web->requests()) {
        if (request.path == "/api/users/me") {
            ++fetches;
            EXPECT_EQ(request.header("Authorization"), "Bearer " + token);
        }
    }
    EXPECT_EQ(fetches, 2);

    // Closing a panel hides it; the panels go with the window.
    QPointer<QWidget> kept(first);
    first->close();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(kept.isNull());
    window->close();
    ASSERT_TRUE(waitUntil([&] { return kept.isNull(); }));
}

TEST_F(ApiWidgetTest, WithoutAStoredTokenThePanelKeepsEmptyRows) {
    LoomsteadWindow* window = newWindow();
    testsupport::LogCapture log;
    QWidget* panel = pressShiftF10(window);
    ASSERT_NE(panel, nullptr);
    // The service refuses the fetch without a token; the rows stay empty.
    ASSERT_TRUE(waitUntil([&] { return log.contains("received error: "); }));
    const auto fetch = web->waitForRequest(gallerion_standin::Role::Api, "GET", "/api/users/me");
    EXPECT_FALSE(fetch.hasHeader("Authorization"));
    Rows empty;
    for (const char* label :
         {"name", "fullName", "url", "publicUrl", "thumbnailUrl", "bio", "location", "thingsUrl",
          "copiesUrl", "likesUrl", "defaultLicense", "email"}) {
        empty.emplace_back(label, "");
    }
    EXPECT_EQ(rowsOf(panel), empty);
}

}  // namespace
