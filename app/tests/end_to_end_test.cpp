// The printing program as a user runs it, from the model on its command line
// to the closed window, against a stand-in of the service on an address of
// its own: the printer in the menu and panel, editing with undo, a print
// with its notices, an export, a failed job, a previewed slice, a service
// that goes away halfway and comes back, and what the window shows.
#include <app_support/application_under_test.h>
#include <app_support/program_home.h>
#include <app_support/test_meshes.h>
#include "printer_fixtures.h"
#include "scene_fixture.h"
#include "widget_lookup.h"
#include "window_controls.h"

#include "core/preferences.h"
#include "model/editor_state.h"
#include "model/scene.h"
#include "model/scene_node.h"
#include "shell/loomstead_application.h"
#include "view/editorwindow/editor_gl_widget.h"
#include "view/first_run_message.h"
#include "view/job_notification.h"
#include "view/printer_menu.h"
#include "view/printer_panel.h"
#include "widgets/layered_button.h"
#include "widgets/move_popout.h"
#include "widgets/scale_popout.h"
#include "widgets/turn_popout.h"
#include "window/loomstead_window.h"

#include <brindlex-ui/make_dialog/make_zaziv_dialog.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex-ui/widgets/collapse_expand_header.h>
#include <brindlex-ui/widgets/double_spin_box.h>
#include <layerscope/print_preview_overlay.h>
#include <layerscope/toolpath_gl_widget.h>
#include <viewkit/view_model.h>
#include <zaziv/mesh.h>
#include <zaziv/zaziv.h>

#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGLWidget>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using apptest::findAction;
using apptest::overlayButton;
using apptest::viewOf;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::ScriptedFileDialogs;
using testsupport::qt::waitUntil;

// One attached printer of one extruder, its model's archetype and that of a
// two-extruder model; jobs of four steps; slices with the stand-in's own
// G-code. Prints are held: the test steps them and sees every notice
// whatever the load of the machine. Exports and slices, which the test only
// waits for, run at a quick pace.
standin::Scenario workshop() {
    standin::Scenario s =
        printertest::scenario({printertest::attached("Bench", printertest::kCorvela2, 1),
                               printertest::archetype("corvela_2", printertest::kCorvela2, 1),
                               printertest::archetype("corvela_2x", printertest::kCorvela2X, 2)});
    s.settings.jobStepMs = 20;
    s.settings.jobProgressStep = 25;
    s.settings.slicer = "builtin";
    return s;
}

// World box of a part, as min and max corners.
struct Box {
    QVector3D min, max;
};

::testing::AssertionResult near(const Box& box, const Box& expected) {
    ::testing::AssertionResult low = scenetest::near(box.min, expected.min, 0.01f);
    if (!low) return low << " (lower corner)";
    ::testing::AssertionResult high = scenetest::near(box.max, expected.max, 0.01f);
    if (!high) return high << " (upper corner)";
    return high;
}

Box partBox(Scene* scene) {
    const Vantrell::BoundingBox b = scene->partsRoot()->children().first()->minimalBounds();
    return {b.min(), b.max()};
}

// Where the thing's instance lies on the plate.
Box worldBox(const LibZaziv::Instance& instance) {
    const Eigen::AlignedBox3f b =
        instance.mesh()->nonLocalAabb(instance.transform().asAffine3f().matrix());
    return {QVector3D(b.min().x(), b.min().y(), b.min().z()),
            QVector3D(b.max().x(), b.max().y(), b.max().z())};
}

// The bracket of the tests: 20 x 10 x 20 mm standing on the plate.
const Box kBracket{{-10, -5, 0}, {10, 5, 20}};
// Moved to x = 30, turned a quarter about z, then scaled by half again.
const Box kMovedTurned{{25, -10, 0}, {35, 10, 20}};
const Box kMovedTurnedScaled{{22.5f, -15, 0}, {37.5f, 15, 30}};

LoomsteadApplication* application() {
    return static_cast<LoomsteadApplication*>(QCoreApplication::instance());
}

// The widgets of that class in the window and over its view.
template <typename T>
QList<T*> widgetsOf(LoomsteadWindow* window) {
    return window->findChildren<T*>() + viewOf(window)->overlayWidget()->findChildren<T*>();
}

QString panelText(LoomsteadWindow* window) {
    const QList<PrinterPanel*> panels = widgetsOf<PrinterPanel>(window);
    return panels.size() == 1 ? panels.first()->text() : QString();
}

PrinterMenu* printerMenu(LoomsteadWindow* window) {
    for (QAction* action : window->menuBar()->actions()) {
        if (auto menu = qobject_cast<PrinterMenu*>(action->menu())) return menu;
    }
    return nullptr;
}

// Opens the tool's panel over the view, as clicking its button does (once
// to choose the tool, again to open its panel when the first click did not).
template <typename P>
P* openPanel(LoomsteadWindow* window, const char* caption) {
    LayeredButton* button = overlayButton(window, QString::fromLatin1(caption));
    EXPECT_NE(button, nullptr) << caption;
    if (!button) return nullptr;
    button->click();
    P* panel = viewOf(window)->overlayWidget()->findChild<P*>();
    EXPECT_NE(panel, nullptr) << caption;
    if (panel && !panel->isVisible()) button->click();
    EXPECT_TRUE(waitUntil([&] { return panel && panel->isVisible(); })) << caption;
    return panel;
}

void moveTo(LoomsteadWindow* window, const char* x) {
    auto* panel = openPanel<MovePopout>(window, "Move");
    ASSERT_NE(panel, nullptr);
    apptest::typeInto(
        apptest::withToolTip<DoubleSpinBox>(*panel, QStringLiteral("Set the X position")),
        QString::fromLatin1(x));
}

// Answers the make dialog: make it now, with the preview when asked.
std::function<void(QWidget*)> makeItNow(QString* input, bool preview = false) {
    return [input, preview](QWidget* shown) {
        auto* dialog = qobject_cast<brindlex::MakeZazivDialog*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        if (input) *input = dialog->inputPath();
        dialog->makeItNowButton()->click();
        if (preview) {
            dialog->findChild<brindlex::CollapseExpandHeader*>(QStringLiteral("advancedHeader"))
                ->setChecked(true);
            QCheckBox* check = dialog->findChild<QCheckBox*>(QStringLiteral("previewCheckBox"));
            ASSERT_NE(check, nullptr);
            ASSERT_TRUE(waitUntil([&] { return check->isVisible(); }));
            check->click();
            ASSERT_TRUE(check->isChecked());
        }
        ASSERT_TRUE(waitUntil([&] { return dialog->mainButton()->isEnabled(); }));
        dialog->mainButton()->click();
    };
}

// How many requests for the method the stand-in has received.
size_t requestCount(testsupport::Standin& standin, const std::string& method) {
    size_t count = 0;
    for (const standin::RequestRecord& r : standin->requests()) count += r.method == method;
    return count;
}

// The newest job of that type as the stand-in keeps it (null when none).
Json::Value newestJob(testsupport::Standin& standin, const std::string& type) {
    Json::Value newest;
    for (const Json::Value& job : standin->jobs()) {
        if (job["type"].asString() == type &&
            (newest.isNull() || job["id"].asInt() > newest["id"].asInt())) {
            newest = job;
        }
    }
    return newest;
}

// The id of the newest print, once there is one newer than `after`.
int newPrint(testsupport::Standin& standin, int after) {
    int id = after;
    EXPECT_TRUE(waitUntil([&] {
        id = newestJob(standin, "PRINT_JOB")["id"].asInt();
        return id > after;
    }));
    return id;
}

class EndToEnd : public ::testing::Test {
protected:
    EndToEnd() : standin(workshop()) {
        standin->holdJobs("print");
        model = QString::fromStdString(
            models.write("bracket.stl", scenetest::boxStl(kBracket.min, kBracket.max)));
    }

    // Runs the program with the model on its command line against the
    // stand-in; `walk` gets its one window once the program's loop runs and
    // closes it, which ends the program. Returns the exit code.
    int runProgram(const std::function<void(LoomsteadWindow*)>& walk) {
        QSettings().setValue(QStringLiteral("skipUpdateCheck"), true);
        return apptest::runLoomsteadMain(
            {"--socket=" + standin.address(), model.toStdString()}, nullptr, [&] {
                // The model is read in the background.
                EXPECT_TRUE(apptest::waitForLoadedFiles());
                const QList<LoomsteadWindow*> windows = apptest::editorWindows();
                ASSERT_EQ(windows.size(), 1);
                walk(windows.first());
                // Whatever failed, the program ends.
                for (LoomsteadWindow* window : apptest::editorWindows()) {
                    window->editorState()->recordModified(false);
                    window->close();
                }
            });
    }

    // Waits until the stand-in has the window's printer and the window shows
    // it.
    void waitForThePrinter(LoomsteadWindow* window) {
        ASSERT_TRUE(waitUntil([&] { return panelText(window) == "The Corvela 2"; }))
            << panelText(window).toStdString();
    }

    apptest::ProgramHome home;
    testsupport::Standin standin;
    testsupport::TempDir models;
    QString model;
};

TEST_F(EndToEnd, FromTheModelOnTheCommandLineThroughPrintsAnExportAndAPreviewToTheClosedWindow) {
    const int exitCode = runProgram([&](LoomsteadWindow* window) {
        brindlex::BrindlexQt& connection = application()->brindlexQt();
        Scene* scene = window->scene();

        // The model is the window's document, on the plate as it was drawn.
        EXPECT_EQ(window->windowFilePath(), QFileInfo(model).fileName());
        ASSERT_EQ(scene->partsRoot()->children().size(), 1);
        EXPECT_TRUE(near(partBox(scene), kBracket));

        // The printer is in the menu and the panel.
        waitForThePrinter(window);
        PrinterMenu* menu = printerMenu(window);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(printertest::printerTypeEntries(*menu), "The Corvela 2 *|---|The Corvela 2X");

        // Moved, turned and scaled through the panels over the view, each
        // one step to undo.
        findAction(window, QStringLiteral("Select All"))->trigger();
        moveTo(window, "30");
        auto* turn = openPanel<TurnPopout>(window, "Turn");
        ASSERT_NE(turn, nullptr);
        const QList<DoubleSpinBox*> turnFields = turn->findChildren<DoubleSpinBox*>();
        ASSERT_EQ(turnFields.size(), 3);
        apptest::typeInto(turnFields[2], QStringLiteral("90"));  // about z
        EXPECT_TRUE(near(partBox(scene), kMovedTurned));
        auto* scale = openPanel<ScalePopout>(window, "Scale");
        ASSERT_NE(scale, nullptr);
        apptest::typeInto(
            apptest::withToolTip<DoubleSpinBox>(
                *scale, QStringLiteral("Scale the object to a percentage of its current size")),
            QStringLiteral("150"));
        EXPECT_TRUE(near(partBox(scene), kMovedTurnedScaled));
        EXPECT_EQ(scene->undoNames().mid(scene->undoNames().size() - 3),
                  QStringList({"Set object position", "Rotate object", "Scale object"}));
        findAction(window, QStringLiteral("Undo"))->trigger();
        EXPECT_TRUE(near(partBox(scene), kMovedTurned));
        findAction(window, QStringLiteral("Redo"))->trigger();
        EXPECT_TRUE(near(partBox(scene), kMovedTurnedScaled));
        EXPECT_TRUE(window->isWindowModified());

        // Make: the make dialog sends the scene to the printer as a thing.
        QString input;
        {
            ModalAnswerer answers;
            answers.run(makeItNow(&input));
            overlayButton(window, QStringLiteral("Make"))->click();
            ASSERT_EQ(answers.shown().size(), 1u);
        }
        const standin::RequestRecord print = standin->waitForRequest("print");
        EXPECT_EQ(print.params["input_file"].asString(), input.toStdString());
        EXPECT_EQ(print.params["machine_name"].asString(), "Bench");
        LibZaziv::Zaziv made;
        made.read(input.toStdString());
        ASSERT_EQ(made.instances().size(), 1u);
        const LibZaziv::Instance& instance = made.instances().front();
        const std::shared_ptr<LibZaziv::Mesh> original =
            LibZaziv::Mesh::fromFileName(model.toStdString(), "bracket");
        EXPECT_EQ(instance.mesh()->triangles().size(), original->triangles().size());
        const Eigen::Vector3f localSize = instance.mesh()->aabb().sizes();
        EXPECT_TRUE(localSize.isApprox(Eigen::Vector3f(20, 10, 20), 1e-4f)) << localSize;
        EXPECT_TRUE(near(worldBox(instance), kMovedTurnedScaled));
        EXPECT_EQ(instance.construction().name, "plastic A");

        // The print's notice follows it step by step to the end. The
        // notice's text is read as soon as it has handled each change of the
        // job (its own slot comes first).
        const int printJob = newPrint(standin, 0);
        QPointer<JobNotification> notice;
        ASSERT_TRUE(waitUntil([&] {
            const QList<JobNotification*> notices = widgetsOf<JobNotification>(window);
            if (!notices.isEmpty()) notice = notices.first();
            return !notice.isNull();
        }));
        QStringList texts{notice->stateLabel()->text()};
        const auto record = [&] {
            const QString text = notice->stateLabel()->text();
            if (texts.last() != text) texts << text;
        };
        QObject::connect(&connection, &brindlex::BrindlexQt::jobChanged, notice, record);
        QObject::connect(&connection, &brindlex::BrindlexQt::jobConcluded, notice, record);
        const QStringList steps = {"Printing (25%)", "Printing (50%)", "Printing (75%)",
                                   "Finished (100%)"};
        for (const QString& expected : steps) {
            standin->stepJob(printJob);
            ASSERT_TRUE(waitUntil([&] { return texts.last() == expected; }))
                << texts.join('|').toStdString();
        }
        EXPECT_EQ(texts, QStringList{"Printing"} + steps) << texts.join('|').toStdString();
        EXPECT_EQ(newestJob(standin, "PRINT_JOB")["conclusion"].asString(), "ENDED");

        // Export: the file is made for the printer's model and delivered
        // where the user chose.
        const QString exported = QString::fromStdString(models.filePath("bracket.x3g"));
        {
            ScriptedFileDialogs files;
            files.choose(exported);
            ModalAnswerer answers;
            answers.run([](QWidget* shown) {
                auto* dialog = qobject_cast<brindlex::MakeZazivDialog*>(shown);
                ASSERT_NE(dialog, nullptr);
                dialog->exportToFileButton()->click();
                ASSERT_TRUE(waitUntil([&] { return dialog->mainButton()->isEnabled(); }));
                EXPECT_EQ(dialog->mainButton()->text(), "Export!");
                dialog->mainButton()->click();
            });
            findAction(window, QStringLiteral("Export..."))->trigger();
            ASSERT_EQ(answers.shown().size(), 1u);
            EXPECT_EQ(files.calls().size(), 1u);
        }
        const standin::RequestRecord exportCall = standin->waitForRequest("print_to_file");
        EXPECT_EQ(exportCall.params["machine_name"].asString(), "corvela_2");
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(exported).size() > 0; }));
        ASSERT_TRUE(waitUntil([&] {
            return newestJob(standin, "PRINT_TO_FILE_JOB")["conclusion"].asString() == "ENDED";
        }));

        // A failed print says so.
        standin->setJobOutcome("print", "FAILED");
        {
            ModalAnswerer answers;
            answers.run(makeItNow(nullptr)).pressCaption(QStringLiteral("&OK"));
            overlayButton(window, QStringLiteral("Make"))->click();
            const int failing = newPrint(standin, printJob);
            while (standin->stepJob(failing)) {
            }
            ASSERT_TRUE(answers.waitForShown(2));
            EXPECT_EQ(answers.shown()[1].title,
                      "Print of \"" + QFileInfo(input).fileName() + "\" failed");
            EXPECT_EQ(answers.shown()[1].text, "See Loomstead log for more information.");
        }
        EXPECT_TRUE(connection.isConnected());

        // A slice with preview shows the stand-in's G-code layer by layer;
        // turning the preview down goes back to the dialog and prints
        // nothing.
        const size_t printsBefore = requestCount(standin, "print");
        int layersShown = 0;
        {
            ModalAnswerer answers;
            answers.run(makeItNow(nullptr, true))
                .run([&](QWidget* shown) {
                    EXPECT_EQ(shown->windowTitle(), "Toolpath Visualization");
                    auto* view = shown->findChild<layerscope::ToolpathGLWidget*>();
                    ASSERT_NE(view, nullptr);
                    layerscope::PrintPreviewOverlay* overlay = view->overlayWidget();
                    ASSERT_TRUE(waitUntil([&] {
                        return overlay->state() == layerscope::PrintPreviewOverlay::State::Shown;
                    }));
                    layersShown = overlay->layerCount();
                    ASSERT_TRUE(ModalAnswerer::clickCaption(shown, QStringLiteral("Cancel")));
                })
                .pressCaption(QStringLiteral("Cancel"));
            overlayButton(window, QStringLiteral("Make"))->click();
            EXPECT_EQ(answers.shown().size(), 3u);
        }
        const standin::RequestRecord slice = standin->waitForRequest("slice");
        QFile gcode(QString::fromStdString(slice.params["output_file"].asString()));
        ASSERT_TRUE(gcode.open(QIODevice::ReadOnly));
        EXPECT_EQ(layersShown, QString::fromUtf8(gcode.readAll()).count(QStringLiteral(";LAYER:")));
        EXPECT_GT(layersShown, 0);
        EXPECT_EQ(requestCount(standin, "print"), printsBefore);

        // Closing asks about the unsaved scene; Cancel keeps the window.
        QPointer<LoomsteadWindow> open = window;
        ModalAnswerer answers;
        answers.pressCode(0).pressCode(2);
        window->close();
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.shown()[0].title, "Save changes to this file before closing?");
        ASSERT_TRUE(open && open->isVisible());
        window->close();
        EXPECT_EQ(answers.shown().size(), 2u);
        EXPECT_TRUE(waitUntil([&] { return open.isNull() || !open->isVisible(); }));
    });
    EXPECT_EQ(exitCode, 0);
}

TEST_F(EndToEnd, AServiceGoneHalfwayIsReportedTheSceneStaysAndTheProgramReconnects) {
    const int exitCode = runProgram([&](LoomsteadWindow* window) {
        brindlex::BrindlexQt& connection = application()->brindlexQt();
        Scene* scene = window->scene();
        waitForThePrinter(window);
        findAction(window, QStringLiteral("Select All"))->trigger();
        moveTo(window, "30");
        const Box moved{{20, -5, 0}, {40, 5, 20}};
        ASSERT_TRUE(near(partBox(scene), moved));

        standin.stop();
        ASSERT_TRUE(waitUntil([&] { return !connection.isConnected(); }));
        EXPECT_TRUE(waitUntil([&] {
            return panelText(window) == "Background Service Unavailable";
        })) << panelText(window).toStdString();
        EXPECT_EQ(printertest::printerTypeEntries(*printerMenu(window)),
                  "No Connected Vantrell (off)|---");
        {
            ModalAnswerer answers;
            answers.pressCaption(QStringLiteral("&OK"));
            overlayButton(window, QStringLiteral("Make"))->click();
            ASSERT_EQ(answers.shown().size(), 1u);
            EXPECT_EQ(answers.last().text, "No connection to background service");
        }
        // Nothing of the scene was lost.
        ASSERT_EQ(scene->partsRoot()->children().size(), 1);
        EXPECT_TRUE(near(partBox(scene), moved));
        EXPECT_TRUE(window->isWindowModified());
        EXPECT_EQ(scene->undoNames().last(), "Set object position");

        // The service comes back: the program finds it again by itself and
        // prints the scene as it was left.
        standin.start();
        ASSERT_TRUE(waitUntil([&] { return connection.isConnected(); }));
        waitForThePrinter(window);
        QString input;
        {
            ModalAnswerer answers;
            answers.run(makeItNow(&input));
            overlayButton(window, QStringLiteral("Make"))->click();
            ASSERT_EQ(answers.shown().size(), 1u);
        }
        EXPECT_EQ(standin->waitForRequest("print").params["input_file"].asString(),
                  input.toStdString());
        LibZaziv::Zaziv made;
        made.read(input.toStdString());
        ASSERT_EQ(made.instances().size(), 1u);
        const LibZaziv::Instance& instance = made.instances().front();
        EXPECT_TRUE(near(worldBox(instance), moved));
        const std::string log = apptest::logFileText();
        EXPECT_NE(log.find("Lost the connection to the background service; reconnecting to " +
                           standin.address()),
                  std::string::npos)
            << log;

        ModalAnswerer answers;
        answers.pressCode(2);
        window->close();
        EXPECT_EQ(answers.shown().size(), 1u);
    });
    EXPECT_EQ(exitCode, 0);
}

// Where the view shows the world point, in window pixels.
QPoint windowPixelOf(LoomsteadWindow* window, QVector3D world) {
    EditorGLWidget* view = viewOf(window);
    const QPointF p = view->viewModel().worldToScreenFlipped(world);
    return view->viewport()->mapTo(window, QPoint(qRound(p.x()), qRound(p.y()) - 1));
}

// The window as the screen shows it: its widgets, with the 3D view's last
// frame (the buttons over the view included) in its place.
QImage screenshot(LoomsteadWindow* window) {
    EditorGLWidget* view = viewOf(window);
    view->viewport()->repaint();
    // The software renderer swaps by copying, so the back buffer still holds
    // the finished frame.
    const QImage frame = view->qglWidget().grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
    QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&shot);
    painter.drawImage(view->viewport()->mapTo(window, QPoint(0, 0)), frame);
    painter.end();
    return shot;
}

// The mean colour of the 9 x 9 pixels around the point, which evens out the
// plate's grid lines.
QColor averageColour(const QImage& image, QPoint at) {
    int r = 0, g = 0, b = 0, n = 0;
    for (int y = at.y() - 4; y <= at.y() + 4; ++y) {
        for (int x = at.x() - 4; x <= at.x() + 4; ++x) {
            if (!image.rect().contains(x, y)) continue;
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    return n == 0 ? QColor() : QColor(r / n, g / n, b / n);
}

bool greenish(QColor c) { return c.green() > c.red() + 60 && c.green() > c.blue() + 60; }

int colourDistance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

TEST_F(EndToEnd, TheWindowShowsTheModelOnThePlateUnderTheButtons) {
    const int exitCode = runProgram([&](LoomsteadWindow* window) {
        waitForThePrinter(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The first run greets the user over the view until they go on.
        FirstRunMessage* welcome = nullptr;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* found = qobject_cast<FirstRunMessage*>(widget)) welcome = found;
        }
        ASSERT_NE(welcome, nullptr);
        QAbstractButton* start =
            apptest::buttonWithText(*welcome, QStringLiteral("&Let's Get Started!"));
        ASSERT_NE(start, nullptr);
        start->click();
        ASSERT_TRUE(waitUntil([&] { return !start->isVisible(); }));
        // The user has set the right extruder's filament to green.
        application()->preferences()->setRightExtruderColor(QColor(40, 190, 60));
        const QImage shot = screenshot(window);
        ASSERT_FALSE(shot.isNull());
        // Kept with the build for whoever looks at a failed run.
        const char* artifacts = std::getenv("SUITE_ARTIFACT_DIR");
        if (artifacts) {
            QDir().mkpath(QString::fromLocal8Bit(artifacts));
            EXPECT_TRUE(shot.save(QDir(QString::fromLocal8Bit(artifacts))
                                      .filePath(QStringLiteral("main-window.png"))));
        }

        // The model in the middle of the view, in the right extruder's colour.
        EditorGLWidget* view = viewOf(window);
        const QRect viewArea(view->viewport()->mapTo(window, QPoint(0, 0)),
                             view->viewport()->size());
        const QPoint modelAt = windowPixelOf(window, {0, 0, 10});
        const QRect middle(viewArea.topLeft() + QPoint(viewArea.width() / 3, viewArea.height() / 4),
                           QSize(viewArea.width() / 3, viewArea.height() / 2));
        EXPECT_TRUE(middle.contains(modelAt));
        const QColor model = averageColour(shot, modelAt);
        EXPECT_TRUE(greenish(model)) << model.name().toStdString();

        // The plate all around it: one colour that is neither the model's
        // nor the sky's.
        const QColor sky = averageColour(shot, QPoint(viewArea.center().x(), viewArea.top() + 4));
        std::vector<QColor> plate;
        for (QVector3D p : {QVector3D(-60, 0, 0), QVector3D(60, 0, 0), QVector3D(0, -60, 0),
                            QVector3D(0, 55, 0)}) {
            const QPoint at = windowPixelOf(window, p);
            ASSERT_TRUE(viewArea.contains(at));
            plate.push_back(averageColour(shot, at));
        }
        for (const QColor& c : plate) {
            SCOPED_TRACE(c.name().toStdString());
            EXPECT_FALSE(greenish(c));
            EXPECT_GT(colourDistance(c, sky), 60) << sky.name().toStdString();
            EXPECT_LT(colourDistance(c, plate.front()), 45) << plate.front().name().toStdString();
        }

        // The buttons over the view are in the picture: hiding them changes
        // their places in it.
        QWidget* overlay = view->overlayWidget();
        overlay->hide();
        const QImage bare = screenshot(window);
        overlay->show();
        for (const char* caption : {"Add", "Make", "Save", "Look", "Move", "Turn", "Scale"}) {
            SCOPED_TRACE(caption);
            LayeredButton* button = overlayButton(window, QString::fromLatin1(caption));
            ASSERT_NE(button, nullptr);
            const QRect area(view->viewport()->mapTo(window, button->mapTo(overlay, QPoint(0, 0))),
                             button->size());
            ASSERT_TRUE(shot.rect().contains(area));
            int changed = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    changed += colourDistance(shot.pixelColor(x, y), bare.pixelColor(x, y)) > 30;
                }
            }
            EXPECT_GT(changed, area.width() * area.height() / 10);
        }
        window->close();
    });
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
