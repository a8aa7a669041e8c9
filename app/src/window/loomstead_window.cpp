/*
 * Builds the editor window around one GL view and wires menus, buttons, shortcuts, drops and
 * closing to the objects that do the work. Private holds those parts; many slots just pass on to
 * its document, clipboard, make and close helpers, which share the view's scene and editor state.
 * Set-up has a fixed order: actions first, then the printer widgets, the menus and the buttons
 * that use them. Changes come back as signals from the editor state, the machine selection and the
 * file loader. Tear-down removes the drag read-out and the printer menu before the view they
 * depend on.
 */
#include "window/loomstead_window.h"
#include "window/window_host.h"

#include "controller/editor_event_handler.h"
#include "core/preferences.h"
#include "core/service_restart.h"
#include "core/user_folders.h"
#include "gallerion/user.h"
#include "model/editor_state.h"
#include "model/file_loader.h"
#include "model/machine_selection.h"
#include "model/scene.h"
#include "util/desktop.h"
#include "view/editorwindow/assembly_scene.h"
#include "view/editorwindow/drag_view.h"
#include "view/editorwindow/editor_gl_widget.h"
#include "view/editorwindow/view_actions.h"
#include "view/extruder_messages.h"
#include "view/first_run_message.h"
#include "view/load_progress.h"
#include "view/notification_group.h"
#include "view/printer_menu.h"
#include "view/printer_notifications.h"
#include "view/printer_panel.h"
#include "view/scene_hierarchy_view.h"
#include "view/settings_dialog.h"
#include "view/vantrell_brand.h"
#include "widgets/cheat_sheet.h"
#include "widgets/info_popout.h"
#include "widgets/layered_button.h"
#include "widgets/move_popout.h"
#include "widgets/navigation_controls.h"
#include "widgets/popout_group.h"
#include "widgets/scale_popout.h"
#include "widgets/translucent_widget.h"
#include "widgets/turn_popout.h"
#include "widgets/view_popout.h"
#include "window/clipboard_commands.h"
#include "window/close_questions.h"
#include "window/document_commands.h"
#include "window/make_commands.h"

#include <brindlex-ui/core/service_control.h>
#include <brindlex-ui/core/widget_factory.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/log.h>
#include <brindlex/printer.h>
#include <viewkit/ground.h>
#include <viewkit/view_model.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalMapper>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <vector>

using suite::ClipboardCommands;
using suite::CloseQuestions;
using suite::DocumentCommands;
using suite::MakeCommands;
using suite::WindowHost;

namespace {

// The program's online documentation.
const char kOnlineHelpUrl[] = "https://www.vantrell.example/support/loomstead";

// The process-wide event type that asks a window for the dual-extrusion help.
int dualExtrusionEvent() {
    // Registered on the first call and kept, so that each window gets the same number and event()
    // can compare against it. Qt has a limited range of user event types, and a registration per
    // window would use up one each time.
    static const int type = QEvent::registerEventType();
    return type;
}

}  // namespace

// Keeps the window's parts and what its slots share. The constructor makes the view and the
// helpers that work on it; the widget and action pointers stay null until setupLayout() has run,
// so code that can run earlier has to check them. The unique_ptr members belong to this object,
// while it deletes none of the raw pointers itself.
class LoomsteadWindow::Private {
public:
    // Members are built in the order of their declaration, whatever the order of this list. The
    // view must therefore stay declared ahead of the parts that take its scene, editor state or
    // event handler, and `documents` ahead of `closeQuestions`, which is given a pointer to it.
    // The view is built from the parameter `app`, because `application` is declared after it and
    // is not set yet.
    Private(LoomsteadWindow* q, brindlex::BrindlexQt& connection, WindowHost* app)
        : sceneCloseTest(std::make_shared<SceneCloseTest>(q)),
          jobCloseTest(std::make_shared<JobCloseTest>(q)),
          view(new EditorGLWidget(connection, app->preferences(), *app->sharedGLWidget(),
                                  Vantrell::Ground::Rectangle, groundFlags(app->preferences()),
                                  nullptr)),
          application(app),
          dragView(std::make_unique<DragView>(view->scene(), &view->viewModel(),
                                              view->eventHandler(), nullptr)),
          service(&connection),
          dualExtrusionEventType(dualExtrusionEvent()),
          printerMenu(std::make_unique<PrinterMenu>(connection, app->widgetFactory(),
                                                    view->editorState()->machineSelection())),
          documents(std::make_unique<DocumentCommands>(view->scene(), view->editorState(), app, q)),
          clipboard(std::make_unique<ClipboardCommands>(view->scene(), view->editorState(), app)),
          make(std::make_unique<MakeCommands>(view->scene(), view->editorState(), connection, app,
                                              q)),
          closeQuestions(std::make_unique<CloseQuestions>(view->scene(), view->editorState(), app,
                                                          documents.get())) {}

    // Turns the graphics preferences into one set of flags. The machine bounds and the logo are in
    // it whatever the user chose: with just the coarse grid switched on, the result is
    // MachineBounds | Logo | CoarseGrid. It is static because it runs while the members are still
    // being built, and it is asked once, so a later change of preference does not reach the ground
    // through here.
    static Vantrell::Ground::DrawFlags groundFlags(Preferences* preferences) {
        const Preferences::Graphics graphics = preferences->graphics();
        int flags = Vantrell::Ground::MachineBounds | Vantrell::Ground::Logo;
        if (graphics.drawCoarseGrid) flags |= Vantrell::Ground::CoarseGrid;
        if (graphics.drawFineGrid) flags |= Vantrell::Ground::FineGrid;
        if (graphics.drawSmoothLines) flags |= Vantrell::Ground::SmoothLines;
        return static_cast<Vantrell::Ground::DrawFlags>(flags);
    }

    Preferences* preferences() const { return application->preferences(); }

    // Both tests receive the window while its `d` is still under construction. They may look up
    // closeQuestions when allowClose() runs, but not when they are made.
    std::shared_ptr<SceneCloseTest> sceneCloseTest;
    std::shared_ptr<JobCloseTest> jobCloseTest;
    CloseHandler closeHandler;
    // The central widget, owned by the window.
    EditorGLWidget* view;
    // Not owned. Preferences, the file loader, the paste buffer, network access and new windows
    // are reached through it.
    WindowHost* application;
    // Destroyed before the view: its labels live in the view's scene.
    std::unique_ptr<DragView> dragView;
    CheatSheet* cheatSheet = nullptr;
    FirstRunMessage* firstRunMessage = nullptr;

    // Filled by createModeActions() and createActions() through the member pointers in their
    // tables; the first five are the checkable tool modes. Menus and buttons work on these same
    // objects, not on copies, so what is set on an action here counts wherever it is used.
    QAction* viewAction = nullptr;
    QAction* moveAction = nullptr;
    QAction* rotateAction = nullptr;
    QAction* scaleAction = nullptr;
    QAction* objectAction = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* addAction = nullptr;
    QAction* makeAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* quickHelpAction = nullptr;
    QAction* onlineHelpAction = nullptr;
    QAction* aboutAction = nullptr;
    QAction* settingsAction = nullptr;
    QAction* quitAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* cutAction = nullptr;
    QAction* duplicateAction = nullptr;
    QAction* makeFromFileAction = nullptr;
    QAction* exportAction = nullptr;
    QAction* stopServiceAction = nullptr;
    QAction* restartServiceAction = nullptr;
    QAction* showServiceLogAction = nullptr;
    QAction* selectAllAction = nullptr;
    QAction* deselectAllAction = nullptr;
    QAction* openAction = nullptr;
    QAction* autoLayoutAction = nullptr;
    QAction* perspectiveAction = nullptr;
    QAction* orthographicAction = nullptr;

    PrinterPanel* printerPanel = nullptr;
    LoadProgress* loadProgress = nullptr;
    NotificationGroup* notificationGroup = nullptr;
    PopoutGroup* popoutGroup = nullptr;
    brindlex::BrindlexQt* service;
    QMenu* recentMenu = nullptr;
    // Leads from a Recent entry to its absolute path. It lives as long as Private while the
    // entries come and go, so the single connection to startAddingFile() serves each rebuild of
    // the menu.
    QSignalMapper recentFilesMapper;
    int dualExtrusionEventType;
    std::unique_ptr<PrinterMenu> printerMenu;
    std::unique_ptr<ViewActions> viewActions;

    // The window's actions themselves, on the view's scene and editor state.
    std::unique_ptr<DocumentCommands> documents;
    std::unique_ptr<ClipboardCommands> clipboard;
    std::unique_ptr<MakeCommands> make;
    std::unique_ptr<CloseQuestions> closeQuestions;
};

// The order counts. The layout is built before the loader is connected, because the handler of
// pendingChanged uses d->loadProgress. The load of `path` starts last, when its progress and its
// result both find a listener. An empty path gives a new, untitled document.
LoomsteadWindow::LoomsteadWindow(brindlex::BrindlexQt& connection, WindowHost* application,
                                 const QString& path, QWidget* parent)
    : QMainWindow(parent), d(std::make_unique<Private>(this, connection, application)) {
    // An accepted close also deletes the window, so a plain pointer to it must not be used once
    // the event loop has run again. quitProgram() holds QPointers for this reason.
    setAttribute(Qt::WA_DeleteOnClose);
    connect(d->clipboard.get(), &ClipboardCommands::copied, this, &LoomsteadWindow::objectsCopied);
    // A copied selection leaves the window through its own signal and lands in the host's paste
    // buffer. The callback registered below answers a change of that buffer by starting the paste
    // offset anew.
    connect(this, &LoomsteadWindow::objectsCopied, this,
            [application](SceneSelection selection) { application->setPasteBuffer(selection); });
    application->onPasteBufferChanged(this, [this] { resetPasteOffset(); });
    connect(&connection, &brindlex::BrindlexQt::jobConcluded, this, &LoomsteadWindow::showJobError);
    d->closeHandler.add(d->sceneCloseTest);
    d->closeHandler.add(d->jobCloseTest);

    setupLayout();

    FileLoader* loader = application->fileLoader();
    // The loader works for other windows too, and its signal does not say whose files changed.
    // Asking for the paths pending for `this` picks out this window's share, which may be empty.
    connect(loader, &FileLoader::pendingChanged, this,
            [this, loader] { d->loadProgress->showFiles(loader->pendingPaths(this)); });
    // `context` is the object a load was asked for. Loads of other windows arrive here as well and
    // are dropped, so whoever listens to this window's fileLoaded hears of its own files only.
    connect(loader, &FileLoader::fileLoaded, this, [this](QObject* context, QString loaded) {
        if (context == this) emit fileLoaded(loaded);
    });

    if (path.isEmpty()) {
        // Sets a file path although no such file exists: Save As needs a name to propose, and the
        // title is formed from it as well.
        setWindowFilePath(QStringLiteral("Untitled.zaziv"));
    } else {
        startOpeningFile(path);
    }
}

LoomsteadWindow::~LoomsteadWindow() {
    // The loader drops this window's loads when the window is destroyed, by
    // then without its parts: nothing of it may hear of that.
    disconnect(d->application->fileLoader(), nullptr, this, nullptr);
    // The read-out and the menu go before the view whose scene and printer
    // selection they use; the view goes before the rest of the window, whose
    // slots its signals reach.
    d->dragView.reset();
    d->printerMenu.reset();
    // Left to Qt, the central widget would go in the base class's destructor, after `d` has been
    // freed. A signal sent by the view on its way out would then reach slots that read `d`.
    delete d->view;
}

// This and the next two accessors lend out objects of the view. They are valid as long as the
// window lives and must not be deleted by the caller.
EditorState* LoomsteadWindow::editorState() const { return d->view->editorState(); }

Scene* LoomsteadWindow::scene() const { return d->view->scene(); }

EditorEventHandler* LoomsteadWindow::eventHandler() const { return d->view->eventHandler(); }

// Asks the loader each time instead of keeping a count of its own, so there is nothing here that
// could get out of step with the loader's list.
bool LoomsteadWindow::isLoadingFiles() const {
    return !d->application->fileLoader()->pendingPaths(this).isEmpty();
}

// ---------------------------------------------------------------------------
// Layout

void LoomsteadWindow::setupLayout() {
    EditorGLWidget* view = d->view;
    setCentralWidget(view);
    connect(view->scene(), &Scene::becameDualExtrusion, this,
            &LoomsteadWindow::sceneBecameDualExtrusion);
    connect(view->editorState(), &EditorState::buildVolumeChanged, view->assemblyScene(),
            &AssemblyScene::animateMachineBounds);
    view->assemblyScene()->setDragView(d->dragView.get());

    // These four calls cannot change places freely. The menus take the action pointers as they are
    // at that moment, and so does the table in createTransformButtons() further down; a null
    // pointer copied there would stay null. The rows below in turn need the notification group and
    // the printer panel.
    createModeActions();
    createActions();
    createPrinterWidgets();
    createMenus();

    auto middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(createTransformButtons(), 1, Qt::AlignLeft | Qt::AlignVCenter);
    middle->addWidget(d->notificationGroup, 0, Qt::AlignLeft | Qt::AlignBottom);

    d->loadProgress = new LoadProgress(nullptr);

    auto bottom = new QHBoxLayout;
    bottom->addWidget(new VantrellBrand(), 0, Qt::AlignLeft | Qt::AlignVCenter);
    bottom->addWidget(d->loadProgress, 1, Qt::AlignCenter);
    bottom->addWidget(d->printerPanel, 0, Qt::AlignRight | Qt::AlignVCenter);
    bottom->setContentsMargins(4, 0, 4, 0);
    auto bar = new TranslucentWidget(nullptr);
    bar->setLayout(bottom);
    bar->setMargins(0, 3, 0, 0);

    // Three rows with stretch 0, 1 and 0: the file buttons and the bar keep their own height, and
    // the row with the tools and notifications takes up what is left, so the bar stays at the
    // bottom edge.
    auto column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(createFileButtons(), 0);
    column->addLayout(middle, 1);
    column->addWidget(bar, 0);
    view->overlayWidget()->setLayout(column);

    // The sheet exists from the start and is merely hidden. The Quick Help action has no function
    // in the table of createActions(), since there is no sheet to show at that point; it gets its
    // connection here.
    d->cheatSheet = new CheatSheet(nullptr);
    d->cheatSheet->hide();
    connect(d->quickHelpAction, &QAction::triggered, d->cheatSheet, &QWidget::show);

    // Marked as shown as soon as it is built, so the next window that reads the same preferences
    // does not make another. Where the message was shown before, the pointer stays null and its
    // later uses have to test for that.
    if (!d->preferences()->firstRunMessageShown()) {
        d->firstRunMessage =
            new FirstRunMessage(*d->service, view->editorState()->machineSelection(), nullptr);
        d->preferences()->markFirstRunMessageShown();
    }

    // The scene takes in the overlay and the two panels as separate widgets. The panels are thus
    // in no layout, which is why resizeEvent() has to place them.
    view->assemblyScene()->addWidget(view->overlayWidget());
    view->assemblyScene()->addWidget(d->cheatSheet);
    if (d->firstRunMessage) view->assemblyScene()->addWidget(d->firstRunMessage);

    // Files may be dropped on the window as a whole. The overlay lies over the view and declines
    // drops itself, so that they go to the window's handlers and from there to the document
    // commands.
    setAcceptDrops(true);
    view->overlayWidget()->setAcceptDrops(false);
    setupWindowIcon();
    connectDocumentSignals();

    // closeEvent() stores this value. It is empty as long as no window has been closed with these
    // preferences, and the default size and place then stand.
    const QByteArray geometry = d->preferences()->lastWindowGeometry();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
}

// Has to run before setupLayout() fills its rows, which place the panel and the notification group
// made here without a parent.
void LoomsteadWindow::createPrinterWidgets() {
    d->printerPanel =
        new PrinterPanel(*d->service, d->view->editorState()->machineSelection(), nullptr);
    d->notificationGroup = new NotificationGroup(nullptr);
    new PrinterNotifications(*d->service, d->notificationGroup, d->notificationGroup);
}

// Returns a layout without a parent, which setupLayout() puts on top of the column. Add, Make and
// Help trigger the existing actions; Save calls saveInternal(), the function its action runs too.
// The lambdas look up the actions on the click, not while the table is built.
QHBoxLayout* LoomsteadWindow::createFileButtons() {
    EditorEventHandler* handler = d->view->eventHandler();
    auto navigation = new NavigationControls(this);
    connect(navigation, &NavigationControls::navIn, handler, &EditorEventHandler::navIn);
    connect(navigation, &NavigationControls::navOut, handler, &EditorEventHandler::navOut);
    connect(navigation, &NavigationControls::navHome, handler, &EditorEventHandler::navHome);

    struct Row {
        const char* text;
        const char* toolTip;
        const char* overlay;
        std::function<void()> clicked;
    };
    // QT_TR_NOOP marks the texts for the translation tools, which cannot see through tr(row.text);
    // the translation itself happens when the button is made. A new text without the mark would
    // stay untranslated.
    const std::vector<Row> rows = {
        {QT_TR_NOOP("Add"), QT_TR_NOOP("Add an object"), ":/ui/filebuttons/add.png",
         [this] { d->addAction->trigger(); }},
        {QT_TR_NOOP("Make"), QT_TR_NOOP("Make It"), ":/ui/filebuttons/make.png",
         [this] { d->makeAction->trigger(); }},
        {QT_TR_NOOP("Save"), QT_TR_NOOP("Save this"), ":/ui/filebuttons/save.png",
         [this] { saveInternal(); }},
        {QT_TR_NOOP("Help!"), QT_TR_NOOP("I need help"), ":/ui/filebuttons/help.png",
         [this] { d->quickHelpAction->trigger(); }},
    };
    std::vector<LayeredButton*> buttons;
    for (const Row& row : rows) {
        auto button = new LayeredButton(tr(row.toolTip), tr(row.text),
                                        QStringLiteral(":/ui/filebuttons/background"),
                                        QString::fromLatin1(row.overlay), false, this);
        connect(button, &QAbstractButton::clicked, this, row.clicked);
        buttons.push_back(button);
    }

    auto centre = new QHBoxLayout;
    centre->setAlignment(Qt::AlignCenter | Qt::AlignTop);
    // Here the order of the table counts: the first three buttons go to the centre and the fourth,
    // Help, to the right edge. A new row needs these indices changed.
    for (int i = 0; i < 3; ++i) centre->addWidget(buttons[i]);
    // A gap counts as an item of the layout. The first call turns Add, Make, Save into Add, gap,
    // Make, Save, so index 3 in the second call is the place just before Save.
    centre->insertSpacing(1, 8);
    centre->insertSpacing(3, 8);

    auto row = new QHBoxLayout;
    row->setContentsMargins(9, 9, 9, 9);
    // Navigation and Help both have stretch 1 and so share the spare width evenly, which keeps the
    // centre group in the middle as far as their minimum widths allow.
    row->addWidget(navigation, 1, Qt::AlignLeft | Qt::AlignTop);
    row->addLayout(centre, 0);
    row->addWidget(buttons[3], 1, Qt::AlignRight | Qt::AlignTop);
    return row;
}

// Makes the five tool buttons, ties each to its mode action and gives each a popout.
// createModeActions() must have run, because the table copies the action pointers. The returned
// group is also kept in `d`, where the extruder slots use it.
PopoutGroup* LoomsteadWindow::createTransformButtons() {
    struct Tool {
        const char* text;
        const char* toolTip;
        const char* overlay;
        QAction* action;
    };
    const std::vector<Tool> tools = {
        {QT_TR_NOOP("Look"), QT_TR_NOOP("Change my view [L]\nClick twice for more options"),
         ":/ui/transformbuttons/look.png", d->viewAction},
        {QT_TR_NOOP("Move"), QT_TR_NOOP("Move objects [M]\nClick twice for more options"),
         ":/ui/transformbuttons/move.png", d->moveAction},
        {QT_TR_NOOP("Scale"), QT_TR_NOOP("Scale objects [S]\nClick twice for more options"),
         ":/ui/transformbuttons/scale.png", d->scaleAction},
        {QT_TR_NOOP("Turn"), QT_TR_NOOP("Rotate objects [T]\nClick twice for more options"),
         ":/ui/transformbuttons/turn.png", d->rotateAction},
        {QT_TR_NOOP("Object"),
         QT_TR_NOOP("Part info & properties [O]\nClick twice for more options"),
         ":/ui/transformbuttons/info.png", d->objectAction},
    };
    std::vector<LayeredButton*> buttons;
    for (const Tool& tool : tools) {
        auto button = new LayeredButton(tr(tool.toolTip), tr(tool.text),
                                        QStringLiteral(":/ui/transformbuttons/background"),
                                        QString::fromLatin1(tool.overlay), true, this);
        connect(button, &QAbstractButton::clicked, tool.action, &QAction::trigger);
        // `triggered` carries the action's checked state and is sent for a shortcut as well, so
        // pressing M marks the Move button just as a click does. setChecked() sends no `clicked`,
        // so the two connections do not set each other off in a circle.
        connect(tool.action, &QAction::triggered, button, &QAbstractButton::setChecked);
        buttons.push_back(button);
    }
    // Marks Look as the tool at the start. This touches the button alone: no action is triggered
    // and no mode switch runs.
    buttons[0]->setChecked(true);

    Scene* scene = d->view->scene();
    EditorEventHandler* handler = d->view->eventHandler();
    auto viewPopout = new ViewPopout(nullptr);
    connect(viewPopout, &ViewPopout::viewFromTop, handler, &EditorEventHandler::navTop);
    connect(viewPopout, &ViewPopout::viewFromSide, handler, &EditorEventHandler::navSide);
    connect(viewPopout, &ViewPopout::viewFromFront, handler, &EditorEventHandler::navFront);
    connect(viewPopout, &ViewPopout::viewFromHome, handler, &EditorEventHandler::navHome);

    // The popouts go in as Look, Move, Turn, Scale, Object, while the table has Scale at index 2
    // and Turn at index 3; hence 3 comes before 2. Button, popout and action of a call must belong
    // to the same tool.
    d->popoutGroup = new PopoutGroup(this);
    d->popoutGroup->addPopout(buttons[0], viewPopout, d->viewAction);
    d->popoutGroup->addPopout(buttons[1], new MovePopout(scene, nullptr), d->moveAction);
    d->popoutGroup->addPopout(buttons[3], new TurnPopout(scene, nullptr), d->rotateAction);
    d->popoutGroup->addPopout(buttons[2], new ScalePopout(scene, nullptr), d->scaleAction);
    d->popoutGroup->addPopout(buttons[4],
                              new InfoPopout(scene, d->view->editorState()->machineSelection(),
                                             d->preferences(), nullptr),
                              d->objectAction);
    return d->popoutGroup;
}

// Gives the icon one image per size to choose from, for example the one in the folder 32x32. The
// empty QSize() leaves it to Qt to take the size from the image itself.
void LoomsteadWindow::setupWindowIcon() {
    QIcon icon;
    for (const char* size : {"16x16", "24x24", "32x32", "64x64", "128x128", "256x256", "512x512"}) {
        icon.addFile(QStringLiteral(":/app_icons/hicolor/%1/apps/loomstead.png")
                         .arg(QString::fromLatin1(size)),
                     QSize(), QIcon::Normal, QIcon::Off);
    }
    setWindowIcon(icon);
}

// Connects the state objects to the window. It runs near the end of setupLayout(), since it
// already uses the Object action and the popout group.
void LoomsteadWindow::connectDocumentSignals() {
    EditorState* state = d->view->editorState();
    MachineSelection* selection = state->machineSelection();
    connect(state, &EditorState::documentLocationChanged, this,
            &LoomsteadWindow::setWindowDocument);
    // An edit does not mark the window itself. It is recorded in the editor state, and the
    // window's mark follows that state's modifyStateChanged, so the two cannot disagree about
    // whether there are changes.
    connect(d->view->scene(), &Scene::selectionContentsEdited, state,
            qOverload<>(&EditorState::recordModified));
    connect(state, &EditorState::modifyStateChanged, this,
            qOverload<bool>(&LoomsteadWindow::setWindowDocumentModified));
    connect(selection, &MachineSelection::dualExtrusionUIToggled, this,
            &LoomsteadWindow::toggleDualExtrusionUI);
    connect(selection, &MachineSelection::selected, this, &LoomsteadWindow::printerSelected);
    // A printer may have been selected before this window connected, and no signal will come for
    // it. The Object tool is therefore set once by hand, by the rule of printerSelected(): off
    // with one extruder, on with two or more.
    if (brindlex::Printer* printer = selection->printer()) {
        d->objectAction->setEnabled(printer->numberOfExtruders() > 1);
        if (d->popoutGroup) d->popoutGroup->toggleActionEnabled(d->objectAction);
    }
    // A file chosen from the Recent menu is added to the scene that is there; it is not opened as
    // the document.
    connect(&d->recentFilesMapper, &QSignalMapper::mappedString, this,
            &LoomsteadWindow::startAddingFile);
}

// Centres the cheat sheet and the first-run message over the view, keeping their sizes. With a
// view 800 wide, left and right are 0 and 799; a panel 300 wide gets x = 399 - 150 = 249.
void LoomsteadWindow::resizeEvent(QResizeEvent* e) {
    const QRect area = d->view->rect();
    for (QWidget* panel :
         {static_cast<QWidget*>(d->cheatSheet), static_cast<QWidget*>(d->firstRunMessage)}) {
        // The first-run message exists only in the window that shows it, so its pointer may well
        // be null.
        if (!panel) continue;
        const QSize size = panel->size();
        panel->setGeometry((area.left() + area.right()) / 2 - size.width() / 2,
                           (area.top() + area.bottom()) / 2 - size.height() / 2, size.width(),
                           size.height());
    }
    QMainWindow::resizeEvent(e);
}

// ---------------------------------------------------------------------------
// Actions and menus

void LoomsteadWindow::createModeActions() {
    EditorEventHandler* handler = d->view->eventHandler();
    struct Mode {
        QAction* Private::*member;
        const char* text;
        QList<QKeySequence> keys;
        void (EditorEventHandler::*slot)();
    };
    // Look and Object both switch to camera mode: for the event handler they are the same, and
    // what sets Object apart is its button and popout. Rotate answers to R and T, the second being
    // the key its tool tip names. The letters go through tr(), so a translation can choose others.
    const std::vector<Mode> modes = {
        {&Private::viewAction,
         QT_TR_NOOP("View"),
         {tr("L")},
         &EditorEventHandler::switchToCameraMode},
        {&Private::moveAction,
         QT_TR_NOOP("Move"),
         {tr("M")},
         &EditorEventHandler::switchToTranslateMode},
        {&Private::rotateAction,
         QT_TR_NOOP("Rotate"),
         {tr("R"), tr("T")},
         &EditorEventHandler::switchToRotateMode},
        {&Private::scaleAction,
         QT_TR_NOOP("Scale"),
         {tr("S")},
         &EditorEventHandler::switchToScaleMode},
        {&Private::objectAction,
         QT_TR_NOOP("Object"),
         {tr("O")},
         &EditorEventHandler::switchToCameraMode},
    };
    for (const Mode& mode : modes) {
        QAction* action = new QAction(tr(mode.text), this);
        action->setCheckable(true);
        action->setShortcuts(mode.keys);
        connect(action, &QAction::triggered, handler, mode.slot);
        // createMenus() puts none of these in a menu. A shortcut works only for an action that
        // belongs to a widget, so without this call the mode keys would do nothing.
        addAction(action);
        d.get()->*mode.member = action;
    }
}

// Makes the remaining actions from one table, in which a row gives the field to fill, the label,
// the shortcut and the function to run. It must come before createMenus(), which takes the
// finished pointers.
void LoomsteadWindow::createActions() {
    Scene* scene = d->view->scene();
    brindlex::BrindlexQt* service = d->service;
    struct Row {
        QAction* Private::*member;  // null: held by the window's action list only
        const char* text;
        QKeySequence key;
        std::function<void()> triggered;  // empty: connected elsewhere
    };
    // Three sources of shortcuts: the platform's own key for a standard command, a fixed text, and
    // a text that a translation may replace. The texts for the third are marked with QT_TR_NOOP in
    // the table, where the tools can find them.
    const auto key = [](QKeySequence::StandardKey standard) { return QKeySequence(standard); };
    const auto text = [](const char* keyText) {
        return QKeySequence(QString::fromLatin1(keyText), QKeySequence::NativeText);
    };
    const auto translated = [this](const char* keyText) {
        return QKeySequence(tr(keyText), QKeySequence::NativeText);
    };
    const std::vector<Row> rows = {
        {&Private::undoAction, "Undo", key(QKeySequence::Undo), [scene] { scene->undo(); }},
        {&Private::redoAction, "Redo", key(QKeySequence::Redo), [scene] { scene->redo(); }},
        {&Private::copyAction, "Copy", key(QKeySequence::Copy), [this] { copySelection(); }},
        {&Private::pasteAction, "Paste", key(QKeySequence::Paste), [this] { pasteSelection(); }},
        {&Private::cutAction, "Cut", key(QKeySequence::Cut), [this] { cutSelection(); }},
        {&Private::duplicateAction, "Duplicate", text("Ctrl+D"), [this] { duplicateSelection(); }},
        {&Private::deleteAction, "Delete", key(QKeySequence::Delete),
         [scene] { scene->deleteSelection(); }},
        {&Private::selectAllAction, "Select All", key(QKeySequence::SelectAll),
         [scene] { scene->selectAll(); }},
        {&Private::deselectAllAction, "Deselect All", text("Ctrl+Shift+A"),
         [scene] { scene->selectNone(); }},
        {&Private::openAction, "Open", key(QKeySequence::Open), [this] { showOpenDialog(); }},
        {&Private::addAction, "Add", QKeySequence(), [this] { showAddDialog(); }},
        {&Private::makeAction, "Make It", key(QKeySequence::Print), [this] { showMakeDialog(); }},
        {&Private::exportAction, "Export...", QKeySequence(), [this] { showExportDialog(); }},
        {&Private::makeFromFileAction, "Make from File...", translated(QT_TR_NOOP("Ctrl+Alt+P")),
         [this] { showPrintFileDialog(); }},
        {&Private::saveAction, "Save", key(QKeySequence::Save), [this] { saveInternal(); }},
        {&Private::saveAsAction, "Save As", key(QKeySequence::SaveAs),
         [this] { showSaveDialog(); }},
        {&Private::quickHelpAction, "Quick Help", QKeySequence(), nullptr},
        {&Private::onlineHelpAction, "Online Help", key(QKeySequence::HelpContents),
         [this] { showOnlineHelp(); }},
        {&Private::aboutAction, "About", QKeySequence(), [this] { showAboutDialog(); }},
        {&Private::stopServiceAction, "Stop Background Service", QKeySequence(),
         [this] { stopServiceWithNotice(this); }},
        {&Private::restartServiceAction, "Restart Background Service", QKeySequence(),
         [this, service] { restartBackgroundService(service, this); }},
        {&Private::showServiceLogAction, "Show Background Service Log", QKeySequence(),
         [] { showBrindlexLog(); }},
        {&Private::settingsAction, "Settings", key(QKeySequence::Preferences),
         [this] { showSettingsDialog(); }},
        {&Private::quitAction, "Quit", key(QKeySequence::Quit), [this] { quitProgram(); }},
        {&Private::autoLayoutAction, "Auto Layout All", translated(QT_TR_NOOP("Ctrl+L")),
         [scene] { scene->autoLayout(); }},
        {&Private::perspectiveAction, "Perspective", QKeySequence(), nullptr},
        {&Private::orthographicAction, "Orthographic", QKeySequence(), nullptr},
        {nullptr, "Scene Hierarchy", translated(QT_TR_NOOP("Shift+F8")),
         [this] { displaySceneHierarchy(); }},
        {nullptr, "Font Test", translated(QT_TR_NOOP("Shift+F7")), [this] { displayFontTest(); }},
        {nullptr, "Gallerion API Widget", translated(QT_TR_NOOP("Shift+F10")),
         [this] { showGallerionAPIWidget(); }},
    };
    for (const Row& row : rows) {
        QAction* action = new QAction(QString::fromLatin1(row.text), this);
        action->setShortcut(row.key);
        // An empty function would be connected and then fail when called, so it is skipped. This
        // concerns Quick Help, connected in setupLayout(), and the two projection actions, dealt
        // with below.
        if (row.triggered) connect(action, &QAction::triggered, this, row.triggered);
        // Also makes the shortcuts of the last three rows work. They stand in no menu and have no
        // field in Private, so their keys are the way to reach them.
        addAction(action);
        if (row.member) d.get()->*row.member = action;
    }

    // Without support for controlling the service the two actions stay visible in the menu but
    // cannot be chosen. The service log remains available.
    if (!brindlex::service::actions_supported()) {
        d->stopServiceAction->setEnabled(false);
        d->restartServiceAction->setEnabled(false);
    }

    // In an exclusive group, checking one action unchecks the other. One connection is therefore
    // enough: choosing Orthographic makes the perspective action send `toggled` too. The first
    // setChecked() comes before the connection, so building the window does not call
    // updateProjectionMode().
    QActionGroup* projection = new QActionGroup(this);
    projection->setExclusive(true);
    for (QAction* action : {d->perspectiveAction, d->orthographicAction}) {
        action->setCheckable(true);
        projection->addAction(action);
    }
    d->perspectiveAction->setChecked(true);
    connect(d->perspectiveAction, &QAction::toggled, this, &LoomsteadWindow::updateProjectionMode);
}

// Sorts the shared actions into menus. New and Close are created on the spot, since no other code
// needs them. The recent menu and the view actions are made here too and kept in `d`.
void LoomsteadWindow::createMenus() {
    QMenu* file = new QMenu(tr("&File"), this);
    QMenu* edit = new QMenu(tr("&Edit"), this);
    QMenu* view = new QMenu(tr("&View"), this);
    QMenu* services = new QMenu(tr("&Services"), this);
    QMenu* help = new QMenu(tr("&Help"), this);

    QMenu* examples = nullptr;
    QDir folder(thingsDirectoryAbsolutePath());
    // cd() returns false when there is no such folder. The menu then keeps its place in the File
    // menu, empty and disabled.
    if (folder.cd(QStringLiteral("Examples"))) {
        examples = createExamplesMenu(folder);
    } else {
        examples = new QMenu(QStringLiteral("Examples"), this);
        examples->setEnabled(false);
    }

    d->recentMenu = new QMenu(QStringLiteral("Recent"), this);
    // The signal connected below tells of later changes only, so the list as it stands now has to
    // be fetched once.
    updateRecentFilesMenu();
    connect(d->preferences(), &Preferences::recentFilesListChanged, this,
            &LoomsteadWindow::updateRecentFilesMenu);

    WindowHost* application = d->application;
    // The empty path stands for no file, which the constructor of a window takes as a new
    // document.
    file->addAction(
        QStringLiteral("New"), this, [application] { application->createEditor(QString()); },
        QKeySequence::New);
    file->addSeparator();
    file->addAction(d->openAction);
    file->addAction(d->addAction);
    file->addMenu(d->recentMenu);
    file->addMenu(examples);
    file->addSeparator();
    file->addAction(
        QStringLiteral("Close"), this, [this] { close(); }, QKeySequence::Close);
    file->addAction(d->saveAction);
    file->addAction(d->saveAsAction);
    file->addAction(d->exportAction);
    file->addSeparator();
    file->addAction(d->makeAction);
    file->addAction(d->makeFromFileAction);

    edit->addActions({d->undoAction, d->redoAction});
    edit->addSeparator();
    edit->addActions(
        {d->cutAction, d->copyAction, d->pasteAction, d->duplicateAction, d->deleteAction});
    edit->addSeparator();
    edit->addActions({d->selectAllAction, d->deselectAllAction});
    edit->addSeparator();
    edit->addAction(d->autoLayoutAction);
    edit->addSeparator();
    edit->addAction(d->settingsAction);

    d->viewActions = std::make_unique<ViewActions>(d->view->eventHandler());
    d->viewActions->addToMenu(view);
    view->addSeparator();
    view->addActions({d->perspectiveAction, d->orthographicAction});

    services->addActions({d->stopServiceAction, d->restartServiceAction, d->showServiceLogAction});
    help->addActions({d->quickHelpAction, d->onlineHelpAction, d->aboutAction});

    menuBar()->addMenu(file);
    menuBar()->addMenu(edit);
    menuBar()->addMenu(view);
    menuBar()->addMenu(d->printerMenu.get());
    menuBar()->addMenu(services);
    menuBar()->addMenu(help);
}

// Builds the menu of one folder and calls itself for each subfolder. Submenus come first, then the
// files that are added to the scene, then the .txt files, which are displayed instead. A subfolder
// without entries gets no menu. The depth of the menus is the depth of the folders.
QMenu* LoomsteadWindow::createExamplesMenu(QDir folder) {
    QMenu* menu = new QMenu(folder.dirName(), this);
    // Links to folders are not followed: a link back up would never end.
    const QFileInfoList subfolders =
        folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    const QFileInfoList files = folder.entryInfoList(QDir::Files);
    for (const QFileInfo& subfolder : subfolders) {
        const QDir inside(subfolder.absoluteFilePath());
        if (inside.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) continue;
        menu->addMenu(createExamplesMenu(inside));
    }

    // Each menu has two mappers of its own, one per kind of entry. A click runs the mapper's
    // map(), which finds the entry's path and sends it to the slot connected here.
    QSignalMapper* addMapper = new QSignalMapper(this);
    QSignalMapper* textMapper = new QSignalMapper(this);
    connect(addMapper, &QSignalMapper::mappedString, this, &LoomsteadWindow::startAddingFile);
    connect(textMapper, &QSignalMapper::mappedString, this, &LoomsteadWindow::displayTextFile);
    const auto addEntry = [menu](const QString& text, const QString& path, QSignalMapper* mapper) {
        QAction* entry = menu->addAction(text);
        mapper->setMapping(entry, path);
        connect(entry, &QAction::triggered, mapper, qOverload<>(&QSignalMapper::map));
    };
    for (const QFileInfo& file : files) {
        if (file.suffix() != QLatin1String("txt"))
            addEntry(file.fileName(), file.absoluteFilePath(), addMapper);
    }
    bool separated = false;
    for (const QFileInfo& file : files) {
        if (file.suffix() != QLatin1String("txt")) continue;
        // The line goes in front of the first text file, and only if something stands above it.
        if (!separated && !menu->actions().isEmpty()) menu->addSeparator();
        // Set even when no line was drawn. In a folder with just two text files the menu is empty
        // at the first and no longer at the second; without this a line would appear between the
        // two.
        separated = true;
        // baseName() stops at the first dot, so notes.txt is listed as notes. The other files keep
        // their full name, where the ending tells the format.
        addEntry(file.baseName(), file.absoluteFilePath(), textMapper);
    }
    return menu;
}

// Throws the old entries away and builds the list anew. clear() deletes them because the menu owns
// them, and the mapper forgets an entry when it is destroyed, so old mappings do not pile up.
void LoomsteadWindow::updateRecentFilesMenu() {
    d->recentMenu->clear();
    // Off until the first entry has been added, so an empty list leaves the menu disabled.
    d->recentMenu->setEnabled(false);
    for (const QString& path : d->preferences()->recentFilesList()) {
        const QFileInfo file(path);
        QAction* entry = new QAction(file.fileName(), d->recentMenu);
        // The entry itself shows just the file's name, and two files in different folders can
        // share one; the full path tells them apart.
        entry->setToolTip(file.absoluteFilePath());
        d->recentFilesMapper.setMapping(entry, file.absoluteFilePath());
        connect(entry, &QAction::triggered, &d->recentFilesMapper,
                qOverload<>(&QSignalMapper::map));
        d->recentMenu->addAction(entry);
        d->recentMenu->setEnabled(true);
    }
}

// Looks at the perspective action alone: within the exclusive group, unchecked here means that
// Orthographic is chosen.
void LoomsteadWindow::updateProjectionMode() {
    d->view->viewModel().setProjectionMode(d->perspectiveAction->isChecked()
                                               ? Vantrell::ViewModel::Perspective
                                               : Vantrell::ViewModel::Orthographic);
}

void LoomsteadWindow::quitProgram() {
    // Every other editor window first, each deleted once it agreed, so that
    // the last one to ask knows it is the last; this window last, since the
    // Quit action that runs this belongs to it.
    QList<QPointer<LoomsteadWindow>> others;
    // The windows are collected first, since closing them changes the list of top-level widgets.
    // QPointer turns null if one of them is deleted before its turn.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto window = qobject_cast<LoomsteadWindow*>(widget);
        if (window && window != this && window->isVisible()) others.append(window);
    }
    for (const QPointer<LoomsteadWindow>& window : others) {
        if (!window) continue;
        // One refusal ends the quit. Windows that were closed before it stay closed, and this
        // window and the program go on.
        if (!window->close()) return;
        // close() has merely scheduled the deletion. Sending the deferred delete now removes the
        // window before the next one is asked, instead of after control returns to the event loop.
        QCoreApplication::sendPostedEvents(window, QEvent::DeferredDelete);
    }
    if (!close()) return;
    QCoreApplication::quit();
}

// ---------------------------------------------------------------------------
// Documents

void LoomsteadWindow::openFile(QString path) { d->documents->openFile(path); }

void LoomsteadWindow::addFile(QString path) { d->documents->addFile(path); }

// Used by the constructor and, in its adding form, by the Recent and Examples menus. A caller must
// not expect the file's objects in the scene when this returns.
void LoomsteadWindow::startOpeningFile(QString path) { d->documents->startOpeningFile(path); }

void LoomsteadWindow::startAddingFile(QString path) { d->documents->startAddingFile(path); }

void LoomsteadWindow::showAddDialog() { d->documents->showAddDialog(); }

void LoomsteadWindow::showOpenDialog() { d->documents->showOpenDialog(); }

// A slot has no use for the result, so the outcome of save() is dropped here. Code that has to
// know whether the scene was written needs the document commands themselves, as the close
// questions have them.
void LoomsteadWindow::saveInternal() { d->documents->save(); }

void LoomsteadWindow::showSaveDialog() { d->documents->saveAs(); }

void LoomsteadWindow::saveScene(QString filePath, const LibZaziv::FileFormat* format) {
    d->documents->saveScene(filePath, format);
}

// Follows documentLocationChanged of the editor state. As long as no title is set, Qt forms one
// from this path, so the title needs no update of its own.
void LoomsteadWindow::setWindowDocument(QString text) { setWindowFilePath(text); }

// There is a second form without an argument, so the connection in connectDocumentSignals() has to
// name this one with qOverload<bool>.
void LoomsteadWindow::setWindowDocumentModified(bool modified) { setWindowModified(modified); }

void LoomsteadWindow::setWindowDocumentModified() { setWindowDocumentModified(true); }

// The base class comes first, so that the answer of the document commands is the last word on
// whether the drag is accepted.
void LoomsteadWindow::dragEnterEvent(QDragEnterEvent* e) {
    QMainWindow::dragEnterEvent(e);
    d->documents->acceptReadableDrag(e);
}

void LoomsteadWindow::dragMoveEvent(QDragMoveEvent* e) { QMainWindow::dragMoveEvent(e); }

void LoomsteadWindow::dropEvent(QDropEvent* e) {
    QMainWindow::dropEvent(e);
    d->documents->addDroppedFiles(e);
}

// ---------------------------------------------------------------------------
// Clipboard

void LoomsteadWindow::copySelection() { d->clipboard->copySelection(); }

void LoomsteadWindow::cutSelection() { d->clipboard->cutSelection(); }

void LoomsteadWindow::pasteSelection() { d->clipboard->pasteSelection(); }

void LoomsteadWindow::duplicateSelection() { d->clipboard->duplicateSelection(); }

// Called when the host's paste buffer changes, not when something is pasted; the offset thus goes
// on from paste to paste as long as the contents stay the same.
void LoomsteadWindow::resetPasteOffset() { d->clipboard->resetPasteOffset(); }

// ---------------------------------------------------------------------------
// Extruders

void LoomsteadWindow::printerSelected(brindlex::Printer* printer) {
    // With no printer there are no extruders to count, and the Object tool keeps the state it had.
    if (!printer) return;
    d->objectAction->setEnabled(printer->numberOfExtruders() >= 2);
    // The popout group has to be told after each setEnabled() on the action, so the two calls
    // belong together here, in toggleDualExtrusionUI() and in connectDocumentSignals(). The group
    // is null until createTransformButtons() has run.
    if (d->popoutGroup) d->popoutGroup->toggleActionEnabled(d->objectAction);
}

// Sets the Object tool without looking at the printer. It replaces what printerSelected() last
// decided, until the next of the two signals arrives.
void LoomsteadWindow::toggleDualExtrusionUI(bool visible) {
    d->objectAction->setEnabled(visible);
    if (d->popoutGroup) d->popoutGroup->toggleActionEnabled(d->objectAction);
}

// Posts an event instead of showing the help directly. The scene sends its signal in the middle of
// its own work, and the help should wait until that has finished and the event loop runs again. Qt
// takes over the event and deletes it, so it must come from new.
void LoomsteadWindow::sceneBecameDualExtrusion() {
    QCoreApplication::postEvent(this,
                                new QEvent(static_cast<QEvent::Type>(d->dualExtrusionEventType)));
}

// Shows the help for the event posted by sceneBecameDualExtrusion(). The type is a number known
// only at run time, which rules out a case label. The base class still gets each event, ours
// included; skipping it for other types would stop the window from working.
bool LoomsteadWindow::event(QEvent* e) {
    if (e->type() == d->dualExtrusionEventType) {
        showDualExtrusionHelp(d->preferences(), this);
        e->accept();
    }
    return QMainWindow::event(e);
}

// ---------------------------------------------------------------------------
// Make

void LoomsteadWindow::showMakeDialog() { showMakeDialog(false); }

// Make and Export share one dialog and differ only in the flag, which says whether the result goes
// to a file.
void LoomsteadWindow::showExportDialog() { showMakeDialog(true); }

void LoomsteadWindow::showMakeDialog(bool toFile) { d->make->showMakeDialog(toFile); }

void LoomsteadWindow::showPrintFileDialog() { d->make->showPrintFileDialog(); }

void LoomsteadWindow::showJobError(brindlex::Job::ID jobID) { d->make->showJobError(jobID); }

// ---------------------------------------------------------------------------
// Close tests

bool LoomsteadWindow::SceneCloseTest::allowClose(QWidget* const parent) {
    return window->d->closeQuestions->allowCloseWithScene(parent);
}

// Asks about exports that have not finished, where the test above asks about the scene. `parent`
// is the window that closeEvent() hands in.
bool LoomsteadWindow::JobCloseTest::allowClose(QWidget* const parent) {
    return window->d->closeQuestions->allowCloseWithUnfinishedExports(parent);
}

// Decides whether the window may go, whether the request comes from the menu, the title bar or
// quitProgram(). Ignoring the event keeps the window open and makes close() return false, which
// quitProgram() relies on to stop.
void LoomsteadWindow::closeEvent(QCloseEvent* e) {
    BRINDLEX_LOG_INFO << "Maybe closing window..." << std::endl;
    if (d->closeHandler.allowClose(this)) {
        BRINDLEX_LOG_INFO << "Closing window" << std::endl;
        // Stored only once the close is agreed, while the window still has its size and place.
        // There is one value for all windows, so the one closed last decides where the next one
        // opens.
        d->preferences()->setLastWindowGeometry(saveGeometry());
        QMainWindow::closeEvent(e);
    } else {
        BRINDLEX_LOG_INFO << "User canceled close" << std::endl;
        e->ignore();
    }
}

// ---------------------------------------------------------------------------
// Small slots and diagnostics

void LoomsteadWindow::displayTextFile(QString path) { ::displayTextFile(path, this); }

void LoomsteadWindow::showOnlineHelp() { openUrl(QUrl(QString::fromLatin1(kOnlineHelpUrl))); }

// open() returns at once and blocks just this window while the dialog is up. The dialog therefore
// has to come from new; a local one would be gone at the end of this function.
void LoomsteadWindow::showSettingsDialog() {
    auto dialog =
        new SettingsDialog(d->preferences(), d->view->editorState()->machineSelection(), this);
    dialog->open();
}

void LoomsteadWindow::showAboutDialog() { d->application->showAboutDialog(this); }

void LoomsteadWindow::showGallerionAPIWidget() {
    // A diagnostic panel: the profile of the user the stored token belongs
    // to, one text field per row, filled in when the record arrives. Each
    // call opens a panel of its own with its own request.
    auto user = new Gallerion::User(QStringLiteral("me"), this);
    auto panel = new QWidget;
    // The panel stands alone but goes when the window goes, with its user.
    connect(this, &QObject::destroyed, panel, &QObject::deleteLater);
    auto layout = new QFormLayout;

    using Signal = void (Gallerion::User::*)(const QString&);
    // Pairs a label with the signal that brings its text. A further field of the profile needs
    // just one more row in the table.
    struct Row {
        const char* label;
        Signal loaded;
    };
    static const Row rows[] = {
        {QT_TR_NOOP("name"), &Gallerion::User::nameLoaded},
        {QT_TR_NOOP("fullName"), &Gallerion::User::fullNameLoaded},
        {QT_TR_NOOP("url"), &Gallerion::User::urlLoaded},
        {QT_TR_NOOP("publicUrl"), &Gallerion::User::publicUrlLoaded},
        {QT_TR_NOOP("thumbnailUrl"), &Gallerion::User::thumbnailUrlLoaded},
        {QT_TR_NOOP("bio"), &Gallerion::User::bioLoaded},
        {QT_TR_NOOP("location"), &Gallerion::User::locationLoaded},
        {QT_TR_NOOP("thingsUrl"), &Gallerion::User::thingsUrlLoaded},
        {QT_TR_NOOP("copiesUrl"), &Gallerion::User::copiesUrlLoaded},
        {QT_TR_NOOP("likesUrl"), &Gallerion::User::likesUrlLoaded},
        {QT_TR_NOOP("defaultLicense"), &Gallerion::User::defaultLicenseLoaded},
        {QT_TR_NOOP("email"), &Gallerion::User::emailLoaded},
    };
    for (const Row& row : rows) {
        auto field = new QLabel;
        // The label is the receiver, so the connection ends with it and a late answer cannot reach
        // a field that no longer exists.
        connect(user, row.loaded, field, &QLabel::setText);
        layout->addRow(tr(row.label), field);
    }
    panel->setLayout(layout);
    panel->show();

    // Comes last on purpose: the fields are all connected by now, so no part of the answer can
    // arrive without a listener.
    user->fetch(d->application->networkAccessManager(), d->preferences()->gallerionAccessToken());
}

// show() neither waits nor blocks the window, so the scene can be edited while the tree is open.
// The dialog is a child of the window and goes with it at the latest, before the view's scene
// could be missed by a caller of its own.
void LoomsteadWindow::displaySceneHierarchy() {
    auto dialog = new QDialog(this);
    dialog->setMinimumSize(772, 486);
    dialog->setWindowTitle(QStringLiteral("Scene Hierarchy"));
    auto layout = new QVBoxLayout;
    auto tree = new SceneHierarchyView(d->view->scene(), nullptr);
    tree->setToolTip(tr("You are extraordinarily unlikely\nto be eaten by a Vantrell Slicer"));
    layout->addWidget(tree, 0);
    auto button = new QPushButton(tr("&Close"), dialog);
    connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(button, 0, Qt::AlignRight);
    // Also makes the dialog the parent of the tree, which was created without one.
    dialog->setLayout(layout);
    dialog->show();
}

// Lists the font families Qt knows, then shows one sample line per font. The same families are
// asked for in two ways, through the database and through the QFont constructor, so the results
// can be compared line by line.
void LoomsteadWindow::displayFontTest() {
    auto dialog = new QDialog(this);
    dialog->setWindowTitle(QStringLiteral("Font Test"));
    auto layout = new QVBoxLayout;
    const QFontDatabase database;
    layout->addWidget(new QLabel(database.families().join(tr(" - ")), dialog));
    const QList<QFont> fonts = {
        QApplication::font(),
        database.font(QStringLiteral("OpenSans"), QStringLiteral("Regular"), 10),
        database.font(QStringLiteral("Antenna Regular"), QString(), 10),
        database.font(QStringLiteral("Antenna Bold"), QString(), 10),
        QFont(QStringLiteral("Antenna Regular"), 10, -1, false),
        QFont(QStringLiteral("Antenna Bold"), 10, -1, false),
    };
    for (const QFont& font : fonts) {
        // Each line describes its font and is drawn in it. For a family that is not installed, the
        // database hands back the application's font, and the line names that one; a QFont made
        // directly keeps the requested name while Qt draws it with a substitute.
        auto label = new QLabel(font.toString(), dialog);
        label->setFont(font);
        layout->addWidget(label);
    }
    dialog->setLayout(layout);
    dialog->show();
}
