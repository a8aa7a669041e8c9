// Opens a model file (or a generated sphere) in an editor view with its drag
// read-out, camera actions and tool panels, to be looked at by hand. Not
// installed.
//
//   app-editor-view-demo [file] [--triangles N] [--select]
//                        [--frames N] [--screenshot picture.png]
//
// Keys: M move, R turn, S scale, C camera; Ctrl+1 to Ctrl+4 the camera
// views. --frames draws N frames, prints the mean frame time and quits;
// --screenshot saves one frame and quits. The settings are kept in a
// temporary folder, so the user's own are never touched.
#include <app_support/test_meshes.h>

#include <controller/editor_event_handler.h>
#include <shell/initialize.h>
#include <core/preferences.h>
#include <model/editor_state.h>
#include <model/mesh_node.h>
#include <view/editorwindow/assembly_scene.h>
#include <view/editorwindow/drag_view.h>
#include <view/editorwindow/editor_gl_widget.h>
#include <view/editorwindow/view_actions.h>
#include <model/scene.h>
#include <widgets/info_popout.h>
#include <widgets/move_popout.h>
#include <widgets/scale_popout.h>
#include <widgets/turn_popout.h>

#include <brindlex-ui/service/brindlex_qt.h>
#include <viewkit/view_model.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGLWidget>
#include <QHBoxLayout>
#include <QImage>
#include <QShortcut>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

// Main owns the objects below on its stack, so they are torn down in reverse: the actions and the
// drag view before the editor view, the view before the connection and the shared GL widget, and
// the settings folder after the application.
int main(int argc, char** argv) {
    QTemporaryDir settingsHome;
    // Has to precede the first use of QSettings, which works out its folder from this variable and
    // would otherwise settle on the user's own.
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("EditorViewDemo"));
    QCoreApplication::setApplicationName(QStringLiteral("EditorViewDemo"));
    initializeResources();

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Model file to open"));
    const QCommandLineOption triangles(QStringLiteral("triangles"),
                                       QStringLiteral("Add a sphere of about N triangles"),
                                       QStringLiteral("N"));
    const QCommandLineOption select(QStringLiteral("select"), QStringLiteral("Select everything"));
    const QCommandLineOption frames(QStringLiteral("frames"),
                                    QStringLiteral("Time N frames and quit"), QStringLiteral("N"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save one frame and quit"),
                                        QStringLiteral("picture"));
    parser.addOptions({triangles, select, frames, screenshot});
    // Exits the program itself on --help or an unknown option. Numbers are not checked here:
    // toInt() further down turns text that is no number into 0.
    parser.process(app);

    QGLWidget shared;
    brindlex::BrindlexQt connection;
    Preferences preferences(Vantrell::Version(0, 0, 0, 0), nullptr);
    EditorGLWidget view(connection, &preferences, shared, Vantrell::Ground::Rectangle,
                        Vantrell::Ground::MachineBounds | Vantrell::Ground::CoarseGrid |
                            Vantrell::Ground::FineGrid | Vantrell::Ground::SmoothLines,
                        nullptr);
    // Declared after the view: its labels go before the view's scene.
    DragView dragView(view.scene(), view.viewModel(), view.eventHandler(), nullptr);
    view.assemblyScene()->setDragView(&dragView);
    QObject::connect(view.editorState(), &EditorState::buildVolumeChanged, view.assemblyScene(),
                     &AssemblyScene::animateMachineBounds);
    ViewActions viewActions(view.eventHandler());
    viewActions.addToMenu(&view);

    Scene* scene = view.scene();
    // The layout and the four panels start without a parent. Adding the layout to the one
    // installed on the overlay widget makes that widget their parent, and it then deletes them.
    auto* panels = new QVBoxLayout;
    panels->addWidget(new MovePopout(scene, nullptr));
    panels->addWidget(new TurnPopout(scene, nullptr));
    panels->addWidget(new ScalePopout(scene, nullptr));
    panels->addWidget(
        new InfoPopout(scene, view.editorState()->machineSelection(), &preferences, nullptr));
    panels->addStretch(1);
    auto* overlayLayout = new QHBoxLayout(view.overlayWidget());
    // Takes up the free width on the left, which keeps the panels at the right edge; the stretch
    // below them keeps them at the top.
    overlayLayout->addStretch(1);
    overlayLayout->addLayout(panels);
    view.assemblyScene()->addWidget(view.overlayWidget());

    EditorEventHandler* handler = view.eventHandler();
    // Pairs each key with a handler slot, so another mode needs only another row. The shortcuts
    // are children of the view and go with it.
    const struct {
        const char* key;
        void (EditorEventHandler::*mode)();
    } modes[] = {{"M", &EditorEventHandler::switchToTranslateMode},
                 {"R", &EditorEventHandler::switchToRotateMode},
                 {"S", &EditorEventHandler::switchToScaleMode},
                 {"C", &EditorEventHandler::switchToCameraMode}};
    for (const auto& m : modes) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(m.key)), &view);
        QObject::connect(shortcut, &QShortcut::activated, handler, m.mode);
    }

    // The help names one file, but each positional argument is added to the same scene.
    for (const QString& file : parser.positionalArguments()) {
        scene->addFile(file);
    }
    if (parser.isSet(triangles)) {
        // 2 * segments * (rings - 1) triangles, with twice as many segments
        // as rings.
        const int n = parser.value(triangles).toInt();
        // Solves 4 * (rings - 1)^2 = n and rounds. For n = 1000, sqrt(250) is 15.8, giving 17
        // rings, 32 segments and 1024 triangles. The minimum of 3 rings makes 16 triangles the
        // smallest sphere, which is also what 0 gives.
        const int rings = std::max(3, int(std::lround(std::sqrt(n / 4.0))) + 1);
        auto* node = new MeshNode(scenetest::sphereMesh(40, rings, 2 * (rings - 1), "sphere"),
                                  view.editorState()->machineSelection());
        // The lift equals the size passed to sphereMesh, so change the two together.
        node->transform().translation = Eigen::Vector3f(0, 0, 40);
        scene->addNode(node);
        std::printf("sphere of %d triangles\n", 4 * (rings - 1) * (rings - 1));
    }
    // Runs after the sphere is added, so that it is selected too.
    if (parser.isSet(select)) {
        scene->selectAll();
    }

    view.resize(1024, 768);
    view.show();
    if (parser.isSet(frames) || parser.isSet(screenshot)) {
        // Grabbing and timing need a valid GL context. WaitForMoreEvents sleeps until something
        // arrives instead of spinning.
        while (!view.qglWidget().isVisible() || !view.qglWidget().isValid()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // Handles what is still queued, such as late resizes, before the first measured or saved
        // frame.
        QCoreApplication::processEvents();
    }
    // Tested before --frames, so with both options the picture is saved and nothing is timed.
    if (parser.isSet(screenshot)) {
        view.viewport()->repaint();
        // The file extension selects the picture format; a failed save becomes exit code 1.
        return view.qglWidget().grabFrameBuffer().save(parser.value(screenshot)) ? 0 : 1;
    }
    if (parser.isSet(frames)) {
        // At least one frame, which also keeps the division below away from zero.
        const int count = std::max(1, parser.value(frames).toInt());
        view.viewport()->repaint();  // the first frame compiles the display lists
        // glFinish() acts on the current context, and painting may have left another one current,
        // or none.
        view.qglWidget().makeCurrent();
        glFinish();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            view.viewport()->repaint();
            view.qglWidget().makeCurrent();
            // Waits until the frame is really drawn; without it the timer would mostly measure the
            // queueing of commands.
            glFinish();
        }
        // Nanoseconds to milliseconds, then the mean: 250,000,000 ns over 100 frames prints 2.50.
        std::printf("%.2f ms per frame over %d frames\n",
                    double(timer.nsecsElapsed()) / 1e6 / count, count);
        return 0;
    }
    return app.exec();
}
