/*
 * Builds the main window around one Context and lets that object's signals drive it: they choose
 * the page shown in the central stack, redraw the 3D scene and rename the share entry, while the
 * connected and disconnected signals of its VelmarineSelection make and drop the firmware check.
 * Menu entries run lambdas that call Private or Context. Private holds the widgets by raw pointer,
 * so the order in which it builds and deletes them matters. The Window constructor makes its
 * connections before it starts the side bar, and both closing and quitting go through
 * allowClose().
 */
#include "scan/window.h"

#include "controller/editor_event_handler.h"
#include "scan/camera_widget.h"
#include "scan/central_image_widget.h"
#include "scan/context.h"
#include "scan/debug/debug_actions.h"
#include "scan/debug/gondolin_dialog.h"
#include "scan/firmware_check.h"
#include "scan/first_run_dialog.h"
#include "scan/pre_connected_action.h"
#include "scan/program_texts.h"
#include "scan/run_loomstead.h"
#include "scan/scanner_actions.h"
#include "scan/settings.h"
#include "scan/settings_dialog.h"
#include "scan/side_bar.h"
#include "scan/velmarine_selection.h"
#include "util/desktop.h"
#include "view/about_dialog.h"
#include "view/close_handler.h"
#include "view/editorwindow/assembly_scene.h"
#include "view/editorwindow/editor_gl_widget.h"
#include "view/editorwindow/view_actions.h"

#include <brindlex/log.h>
#include <viewkit/azimuth_zenith_controller.h>
#include <viewkit/bounding_box.h>
#include <viewkit/ground.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRectF>
#include <QStackedWidget>
#include <QUrl>

#include <exception>
#include <memory>
#include <stdexcept>

namespace Scan {

namespace {

QString versionText(const Vantrell::Version& version) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version.number(0))
        .arg(version.number(1))
        .arg(version.number(2))
        .arg(version.number(3));
}

}  // namespace

// Holds the window's state and deletes by hand what it creates. The action lambdas capture this
// object, so the actions must not outlive it.
class Window::Private {
public:
    Private(Window* window, const std::string& address, brindlex::BrindlexQt& brindlex,
            Preferences* preferences, QGLWidget* sharedGLWidget,
            QNetworkAccessManager* networkAccessManager, const Vantrell::Version& version);
    ~Private();

    // What the user may do with a saved scan.
    void enableSavedScanActions(bool enabled);
    void setShareText(const Gallerion::ZazivID& id);
    void showView3D();
    void openInLoomstead();
    void quit();
    void showAbout();
    // Whether the close tests allow the window to close.
    bool allowClose();

    // What other parts of the program fill in: the settings dialog, the
    // what's-new dialog, the troubleshooting dialog, the debug menu and the
    // check for newer firmware of a connected scanner.
    void runSettingsDialog();
    void openWhatsNewDialog();
    void runTroubleshootingDialog();
    void addDebugMenu(QMenuBar* menuBar);
    void replaceFirmwareCheck();
    void dropFirmwareCheck();

    // C++ initialises members in the order they are declared here, whatever the initialiser list
    // says. view3D must stay above context, which takes it as an argument, and context above
    // cameraWidget, sideBar and the action groups, which are built from it.
    Window* window;
    QWidget* centralWidget = new QWidget;
    QHBoxLayout* centralLayout = new QHBoxLayout;
    QStackedWidget* centralStack = new QStackedWidget;
    EditorGLWidget* view3D;
    CentralImageWidget* instructionalImage = new CentralImageWidget;
    Context* context;
    CameraWidget* cameraWidget;
    SideBar* sideBar;
    PreConnectedAction* saveAs;
    // Created without a text; the Window constructor gives it one through setShareText().
    PreConnectedAction* share;
    PreConnectedAction* openInLoomsteadAction;
    PreConnectedAction* settings;
    PreConnectedAction* quitAction;
    PreConnectedAction* restartService;
    PreConnectedAction* showServiceLog;
    PreConnectedAction* onlineHelp;
    PreConnectedAction* about;
    PreConnectedAction* troubleshooting;
    Vantrell::Version version;
    ViewActions* viewActions;
    ScannerActions* scannerActions;
    DebugActions* debugActions;
    // True until showView3D() has run once.
    bool firstView3DShow = true;
    // Empty while there is no saved scan; openInLoomstead() then refuses to launch.
    QString lastScanArchivePath;
    // Null while no scanner is connected, and also when making the first check threw.
    std::unique_ptr<FirmwareCheck> firmwareCheck;
};

Window::Private::Private(Window* window, const std::string& address, brindlex::BrindlexQt& brindlex,
                         Preferences* preferences, QGLWidget* sharedGLWidget,
                         QNetworkAccessManager* networkAccessManager,
                         const Vantrell::Version& version)
    : window(window),
      view3D(new EditorGLWidget(brindlex, preferences, *sharedGLWidget, Vantrell::Ground::Circle,
                                Vantrell::Ground::MachineBounds | Vantrell::Ground::CoarseGrid |
                                    Vantrell::Ground::SmoothLines,
                                nullptr)),
      context(new Context(address, brindlex, networkAccessManager, preferences, view3D)),
      cameraWidget(new CameraWidget(context->velmarineSelection().camera())),
      sideBar(new SideBar(*context)),
      saveAs(new PreConnectedAction(tr("&Save As"), [this] { context->saveMeshAs(this->window); })),
      share(new PreConnectedAction(QString(), [this] { context->requestShare(); })),
      openInLoomsteadAction(
          new PreConnectedAction(tr("&Open in Loomstead"), [this] { openInLoomstead(); })),
      settings(new PreConnectedAction(tr("&Settings"), [this] { runSettingsDialog(); })),
      quitAction(new PreConnectedAction(tr("&Quit"), [this] { quit(); })),
      restartService(new PreConnectedAction(tr("Restart Background Service"),
                                            [this] { context->restartBrindlexSafely(); })),
      showServiceLog(
          new PreConnectedAction(tr("Show Background Service Log"), [] { showBrindlexLog(); })),
      onlineHelp(
          new PreConnectedAction(tr("&Online Help"), [] { openUrl(QUrl(supportPageAddress())); })),
      about(new PreConnectedAction(tr("&About"), [this] { showAbout(); })),
      troubleshooting(new PreConnectedAction(tr("Show Troubleshooting Dialog"),
                                             [this] { runTroubleshootingDialog(); })),
      version(version),
      viewActions(new ViewActions(view3D->eventHandler())),
      scannerActions(new ScannerActions(*context, *sideBar)),
      debugActions(new DebugActions(*context, *sideBar, window)) {
    // Save, Quit and Preferences are Qt's standard keys, which differ between platforms and may be
    // unassigned on some; Ctrl+J is fixed.
    saveAs->setShortcut(QKeySequence::Save);
    quitAction->setShortcut(QKeySequence::Quit);
    settings->setShortcut(QKeySequence::Preferences);
    troubleshooting->setShortcut(QKeySequence(QStringLiteral("Ctrl+J")));
    // The first page added to an empty QStackedWidget becomes the current one, so the stack starts
    // on the camera picture.
    centralStack->addWidget(cameraWidget);
    centralStack->addWidget(view3D);
    centralStack->addWidget(instructionalImage);
}

// Runs while the Window's QMainWindow part still exists, because the member d is destroyed before
// the base class. Each widget deleted here leaves its Qt parent, so the base class does not delete
// it a second time.
Window::Private::~Private() {
    // Page changes during the teardown must reach nobody.
    QObject::disconnect(centralStack, nullptr, nullptr, nullptr);
    // The check was made from the context and the side bar, so it goes before both.
    dropFirmwareCheck();
    delete debugActions;
    delete scannerActions;
    delete viewActions;
    for (QAction* action :
         {static_cast<QAction*>(saveAs), static_cast<QAction*>(share),
          static_cast<QAction*>(openInLoomsteadAction), static_cast<QAction*>(settings),
          static_cast<QAction*>(quitAction), static_cast<QAction*>(restartService),
          static_cast<QAction*>(showServiceLog), static_cast<QAction*>(onlineHelp),
          static_cast<QAction*>(about), static_cast<QAction*>(troubleshooting)}) {
        // A deleted QAction removes itself from the menus it was added to; those menus live on
        // until the base class is destroyed.
        delete action;
    }
    // Users go before what they were built from: the side bar and the camera widget before the
    // context, and the context before the 3D view. Deleting a page also takes it out of the stack,
    // so the stack finds no pages left to delete. The layout needs no line of its own, as
    // centralWidget owns it.
    delete sideBar;
    delete cameraWidget;
    delete context;
    delete instructionalImage;
    delete view3D;
    delete centralStack;
    delete centralWidget;
}

void Window::Private::enableSavedScanActions(bool enabled) {
    saveAs->setEnabled(enabled);
    share->setEnabled(enabled);
    openInLoomsteadAction->setEnabled(enabled);
}

// Only the label depends on the ID: the action calls requestShare() in either case.
void Window::Private::setShareText(const Gallerion::ZazivID& id) {
    share->setText(id.isValid() ? tr("View on Gallerion") : tr("Share on Gallerion"));
}

// From the camera page, the first call switches to the 3D view, back to the camera and to the 3D
// view again. Each switch emits currentChanged, so the view actions go on, off and on, and end
// enabled. Later calls switch once at most.
void Window::Private::showView3D() {
    if (firstView3DShow) {
        // The first time through the camera page and back, so that both
        // pages have been laid out at the area's size.
        firstView3DShow = false;
        centralStack->setCurrentWidget(view3D);
        centralStack->setCurrentWidget(cameraWidget);
    }
    centralStack->setCurrentWidget(view3D);
}

// Called from an action, so exceptions are caught here and do not travel into Qt's event loop. An
// empty path takes the same route as a failed launch: a line in the log.
void Window::Private::openInLoomstead() {
    try {
        if (lastScanArchivePath.isEmpty()) throw std::runtime_error("No previous archive");
        RunLoomstead::launch(lastScanArchivePath, window);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

// The one place where the close tests are asked, used by quit() for the menu entry and by
// closeEvent() for the window itself.
bool Window::Private::allowClose() { return context->closeHandler().allowClose(window); }

void Window::Private::quit() {
    BRINDLEX_LOG_INFO << "Maybe quitting..." << std::endl;
    if (allowClose()) {
        BRINDLEX_LOG_INFO << "Quitting" << std::endl;
        QCoreApplication::quit();
    } else {
        BRINDLEX_LOG_INFO << "User canceled quit" << std::endl;
    }
}

void Window::Private::showAbout() {
    // The icon is read when the dialog opens, so it does not matter that the window sets its icon
    // long after this action was made.
    AboutDialog dialog(window->windowIcon().pixmap(128, 128), version, window);
    dialog.exec();
}

void Window::Private::runSettingsDialog() {
    SettingsDialog dialog(*context, window);
    dialog.exec();
}

void Window::Private::openWhatsNewDialog() {
    // Modal to this window only; the call returns at once.
    auto* dialog = new FirstRunDialog(*context, window);
    // No pointer to the dialog is kept, so it has to free itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void Window::Private::runTroubleshootingDialog() {
    GondolinDialog dialog(*sideBar, *context, window);
    dialog.exec();
}

void Window::Private::addDebugMenu(QMenuBar* menuBar) {
    debugActions->addToMenu(menuBar->addMenu(tr("&Debug")));
}

void Window::Private::replaceFirmwareCheck() {
    // A new check for newer firmware of the scanner that connected replaces
    // the previous one; an error while making it keeps the previous check.
    try {
        // The new check is complete before the assignment destroys the old one, so for a moment
        // both exist.
        firmwareCheck = std::make_unique<FirmwareCheck>(*context, *sideBar, window);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

// Does nothing when there is no check, so the destructor can call it whether or not a scanner is
// connected.
void Window::Private::dropFirmwareCheck() { firmwareCheck.reset(); }

Window::Window(const std::string& serviceAddress, brindlex::BrindlexQt& brindlex,
               Preferences* preferences, QGLWidget* sharedGLWidget,
               QNetworkAccessManager* networkAccessManager, const Vantrell::Version& version)
    : d(std::make_unique<Private>(this, serviceAddress, brindlex, preferences, sharedGLWidget,
                                  networkAccessManager, version)) {
    d->centralWidget->setObjectName(QStringLiteral("centralWidget"));

    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(tr("&File"));
    file->addAction(d->saveAs);
    file->addSeparator();
    file->addAction(d->share);
    file->addAction(d->openInLoomsteadAction);
    file->addSeparator();
    file->addAction(d->settings);
    file->addAction(d->quitAction);
    d->viewActions->addToMenu(bar->addMenu(tr("&View")));
    d->scannerActions->addToMenu(bar->addMenu(tr("&Scanner")));
    // The setting is read only here, so a change to it shows in the menu bar when the next window
    // is built.
    if (d->context->settings().showDebugMenu.value()) d->addDebugMenu(bar);
    QMenu* services = bar->addMenu(tr("S&ervices"));
    services->addAction(d->restartService);
    services->addAction(d->showServiceLog);
    QMenu* help = bar->addMenu(tr("&Help"));
    help->addAction(d->onlineHelp);
    help->addAction(d->about);
    // This action is in no menu; adding it to the window itself is what makes its shortcut work.
    addAction(d->troubleshooting);

    // The box is centred on the origin in x and y, 247 wide each way, and stands on z = 0 with a
    // height of 216.
    d->view3D->assemblyScene()->setMachineBounds(
        Vantrell::BoundingBox(QVector3D(-123.5f, -123.5f, 0), QVector3D(123.5f, 123.5f, 216)));

    Context* context = d->context;
    connect(context, &Context::showCameraWidget, this,
            [this] { d->centralStack->setCurrentWidget(d->cameraWidget); });
    connect(context, &Context::showInstructionalImage, this, [this](const QPixmap& image) {
        d->instructionalImage->setImage(image);
        d->centralStack->setCurrentWidget(d->instructionalImage);
    });
    connect(context, &Context::showView3D, this, [this] { d->showView3D(); });
    connect(context, &Context::redrawView3D, this,
            [this] { d->view3D->assemblyScene()->update(QRectF()); });
    // The page is compared by widget, so the order of the pages may change. An index of -1, sent
    // when the stack is empty, gives a null widget and disables the view actions.
    connect(d->centralStack, &QStackedWidget::currentChanged, this, [this](int index) {
        d->viewActions->setEnabled(d->centralStack->widget(index) == d->view3D);
    });
    connect(context, &Context::remoteZazivIDChanged, this,
            [this](Gallerion::ZazivID id) { d->setShareText(id); });
    VelmarineSelection& selection = context->velmarineSelection();
    connect(&selection, &VelmarineSelection::connected, this,
            [this] { d->replaceFirmwareCheck(); });
    connect(&selection, &VelmarineSelection::disconnected, this,
            [this] { d->dropFirmwareCheck(); });

    // With stretch 0 the side bar keeps its own width, and the stack with stretch 1 takes the
    // remaining space.
    d->centralLayout->addWidget(d->sideBar, 0, Qt::AlignLeft);
    d->centralLayout->addWidget(d->centralStack, 1);
    d->centralLayout->setContentsMargins(0, 0, 0, 0);
    d->centralLayout->setSpacing(2);
    d->centralWidget->setLayout(d->centralLayout);
    setCentralWidget(d->centralWidget);

    Vantrell::AzimuthZenithController& camera =
        d->view3D->eventHandler()->azimuthZenithController();
    camera.setDefaultZenith(-5);
    camera.setDefaultZoom(0.15f);
    camera.setDefaultTranslation(QVector3D(0, -15, -100));
    camera.navHome();
    camera.completeAnimation();

    // Comes after the connections above, since a page request that the first step makes through
    // the context would otherwise reach nobody.
    d->sideBar->moveToStart();

    d->enableSavedScanActions(false);
    d->setShareText(Gallerion::ZazivID());

    const QString running = versionText(version);
    Settings& settings = d->context->settings();
    if (!settings.firstRun.value()) {
        if (settings.lastRunVersion.value() != running) {
            d->openWhatsNewDialog();
            settings.lastRunVersion.setValue(running);
        }
    } else {
        settings.lastRunVersion.setValue(running);
    }

    setWindowIcon(QIcon(QStringLiteral(":/velmarine/velmarine.ico")));
    setWindowTitle(applicationName());
    resize(1024, 768);
}

// Defined here because the unique_ptr needs the complete Private class to delete it.
Window::~Window() = default;

// The reference is valid only as long as the window lives, as Private deletes the context.
Context& Window::context() const { return *d->context; }

SideBar& Window::sideBar() const { return *d->sideBar; }

void Window::setLastScanArchivePath(const QString& path) {
    d->lastScanArchivePath = path;
    d->enableSavedScanActions(!path.isEmpty());
}

void Window::closeEvent(QCloseEvent* event) {
    BRINDLEX_LOG_INFO << "Maybe closing scan window..." << std::endl;
    if (d->allowClose()) {
        BRINDLEX_LOG_INFO << "Closing scan window" << std::endl;
        event->accept();
    } else {
        BRINDLEX_LOG_INFO << "User canceled close" << std::endl;
        // An ignored close event leaves the window open.
        event->ignore();
    }
}

}  // namespace Scan
