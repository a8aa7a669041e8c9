#pragma once

#include "service_fixture.h"

#include <testsupport/temp_dir.h>

#include <brindlex/job.h>
#include <brindlex/printer.h>

#include <json/value.h>

#include <QPointer>
#include <QSettings>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brindlex {
class MakeDialog;
}

// What the make dialog tests share: a stand-in with printers of one and of
// two extruders and their archetypes, fast jobs, a settings file and an
// input file of their own.
namespace makes {

// "Dual": The Corvela 2X on COM1, two extruders, heated plate; "Single": The
// Corvela 2 on COM2, one extruder, no heated plate; and the archetypes
// "corvela_2x" and "corvela_2" of their models. Jobs take two 5 ms steps.
standin::Scenario scenario();
// The same archetypes and no printer.
standin::Scenario archetypesOnly();

class MakeTest : public testing::Test {
protected:
    explicit MakeTest(standin::Scenario s = scenario());
    ~MakeTest() override;

    brindlex::Printer* printer(const char* key);
    // The params of the requests for the method, in order.
    std::vector<Json::Value> requests(const char* method) const;
    // The only request for the method (fails the test when there are more
    // or none).
    Json::Value onlyRequest(const char* method) const;
    // Shows the dialog (deleted at the end of the test if still open) and
    // runs its sanitize requests.
    template <typename D>
    D* show(D* dialog) {
        dialogs_.emplace_back(dialog);
        dialog->show();
        settle();
        return dialog;
    }
    // Runs the event loop until every signal and request posted so far has
    // been handled.
    void settle();
    // Waits until the job has concluded and the client has said so.
    void waitForEnd(int jobId);
    // Presses the dialog's main button once the prints of earlier presses
    // have ended: a printer still busy with one refuses the next.
    void press(brindlex::MakeDialog* dialog);
    // Every key the settings file holds, sorted.
    QStringList storedKeys();

    testsupport::TempDir folder;
    QString input;  // a thing file named "cube.zaziv"
    QSettings settings;
    test::ServiceFixture fixture;

private:
    std::vector<QPointer<QWidget>> dialogs_;
};

// The child widget of that class and object name; fails the test when
// there is none.
template <typename W>
W* child(QWidget* dialog, const char* name) {
    auto* found = dialog->findChild<W*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The members of the job params that the make dialogs choose (the others are
// fixed by the client library), with the paths of the thing file and of
// managed folders shown as "<input>" and "<temp>/<file name>".
Json::Value chosenParams(const Json::Value& params, const QString& input);

}  // namespace makes
