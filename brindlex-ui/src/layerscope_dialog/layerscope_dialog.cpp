/*
 * Shows the toolpath of a G-code file in a modal or modeless dialog and asks whether to go on with
 * it. The dialog's constructor lets Private build the view, the buttons and the layouts, then
 * takes over the layout and wires buttons and keyboard shortcuts. Without a printer there is no
 * build volume to draw, so Private is not made; exec() and setVisible() test for that and reject
 * the dialog instead of showing it empty.
 */
#include "brindlex-ui/layerscope_dialog/layerscope_dialog.h"

#include <brindlex/log.h>
#include <brindlex/printer.h>

#include <layerscope/print_preview_overlay.h>
#include <layerscope/toolpath_gl_widget.h>
#include <layerscope/toolpath_scene.h>
#include <viewkit/bounding_box.h>
#include <viewkit/ground.h>
#include <viewkit/view_model.h>

#include <QAction>
#include <QFileInfo>
#include <QGLWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace brindlex {
namespace {

constexpr int kButtonWidth = 150;
// Side, in pixels, of the square size announced to the view before it gets its file.
constexpr int kShownSide = 600;

}  // namespace

// Points to the parts of the dialog without owning them: they are, or become through setLayout(),
// children of the dialog, which deletes them. A null Private marks a dialog that must not be
// shown.
class LayerscopeDialog::Private : public QObject {
public:
    Private(LayerscopeDialog* dialog, const QString& gcodePath, const Printer& printer,
            std::vector<Vantrell::Material> materials, std::vector<QColor> colors,
            const QString& acceptText);

    QWidget* dialog;
    QString gcodePath;
    layerscope::ToolpathGLWidget* toolpathWidget = nullptr;
    QVBoxLayout* layout = nullptr;
    QHBoxLayout* buttonRow = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* questionLabel = nullptr;
    QPushButton* acceptButton = nullptr;
    // The three actions stay null until the dialog's constructor makes them, after Private is
    // complete.
    QAction* layerUpAction = nullptr;
    QAction* layerDownAction = nullptr;
    QAction* orthoViewAction = nullptr;
};

LayerscopeDialog::Private::Private(LayerscopeDialog* owner, const QString& path,
                                   const Printer& printer,
                                   std::vector<Vantrell::Material> materials,
                                   std::vector<QColor> colors, const QString& acceptText)
    : dialog(owner), gcodePath(path) {
    // Opposite corners of the printable space, minimum first. The printer is read during
    // construction and no reference to it is kept, so it need not outlive the dialog.
    const Vantrell::BoundingBox buildVolume(
        QVector3D(printer.buildVolumeXmin(), printer.buildVolumeYmin(), printer.buildVolumeZmin()),
        QVector3D(printer.buildVolumeXmax(), printer.buildVolumeYmax(), printer.buildVolumeZmax()));
    {
        // Only lends its context to the view for sharing.
        QGLWidget temporary;
        toolpathWidget = new layerscope::ToolpathGLWidget(
            temporary, printer.numberOfExtruders() > 1, std::move(materials), std::move(colors),
            buildVolume, Vantrell::Ground::PlatformShape(0), Vantrell::Ground::DrawFlags(0x10));
    }

    // Made without a parent; the dialog's setLayout() later adopts the layout and the toolpath
    // widget in it.
    layout = new QVBoxLayout;
    buttonRow = new QHBoxLayout;
    // Children of the dialog from the start, so that the focus given here
    // stays when the dialog takes the layout.
    cancelButton = new QPushButton(LayerscopeDialog::tr("Cancel"), owner);
    questionLabel = new QLabel(LayerscopeDialog::tr("Are you happy with this preview?"), owner);
    acceptButton = new QPushButton(acceptText, owner);
    acceptButton->setFocus(Qt::OtherFocusReason);
    cancelButton->setFixedWidth(kButtonWidth);
    acceptButton->setFixedWidth(kButtonWidth);

    // Tells the view the size it will be shown at; it is not resized by this.
    QResizeEvent shownSize(QSize(kShownSide, kShownSide), toolpathWidget->geometry().size());
    // Called directly, not posted, so the view knows its size before setFile() below.
    toolpathWidget->resizeEvent(&shownSize);

    toolpathWidget->setFile(QFileInfo(gcodePath));

    // Puts the question next to the accept button it belongs to.
    questionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buttonRow->addWidget(cancelButton, 0);
    // The label alone has a stretch factor, so it takes the spare width and keeps the fixed-width
    // buttons at the two edges.
    buttonRow->addWidget(questionLabel, 2);
    buttonRow->addWidget(acceptButton, 0);
    layout->addWidget(toolpathWidget);
    layout->addLayout(buttonRow);
}

LayerscopeDialog::LayerscopeDialog(const QString& gcodePath, const Printer* printer,
                                   std::vector<Vantrell::Material> materials,
                                   std::vector<QColor> colors, const QString& acceptText,
                                   QWidget* parent)
    : QDialog(parent) {
    // A dialog made with new deletes itself when closed; callers must not use the pointer after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Toolpath Visualization"));
    if (!printer) {
        BRINDLEX_LOG_ERROR << "Toolpath preview of " << gcodePath.toStdString()
                           << ": no printer given, the preview is not shown" << std::endl;
        // Leaves d null, the state that exec() and setVisible() check.
        return;
    }
    d = std::make_unique<Private>(this, gcodePath, *printer, std::move(materials),
                                  std::move(colors), acceptText);
    setLayout(d->layout);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(d->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(d->acceptButton, &QPushButton::clicked, this, &QDialog::accept);

    layerscope::PrintPreviewOverlay* overlay = d->toolpathWidget->overlayWidget();
    Vantrell::ViewModel* viewModel = d->toolpathWidget->toolpathScene()->viewModel();
    d->layerUpAction = new QAction(this);
    d->layerUpAction->setShortcut(QKeySequence(Qt::Key_Up));
    // A shortcut works only once its action has been added to a widget. No menu or button shows
    // these actions, so the dialog itself carries them.
    addAction(d->layerUpAction);
    connect(d->layerUpAction, &QAction::triggered, overlay,
            &layerscope::PrintPreviewOverlay::layerUp);
    d->layerDownAction = new QAction(this);
    d->layerDownAction->setShortcut(QKeySequence(Qt::Key_Down));
    addAction(d->layerDownAction);
    connect(d->layerDownAction, &QAction::triggered, overlay,
            &layerscope::PrintPreviewOverlay::layerDown);
    d->orthoViewAction = new QAction(this);
    d->orthoViewAction->setShortcut(QKeySequence(Qt::Key_O));
    addAction(d->orthoViewAction);
    connect(d->orthoViewAction, &QAction::triggered, viewModel,
            &Vantrell::ViewModel::orthoViewToggled);
}

// Defined here because deleting Private needs its full type.
LayerscopeDialog::~LayerscopeDialog() = default;

int LayerscopeDialog::exec() {
    // Checked before QDialog::exec(), which would otherwise wait in an event loop for a dialog
    // that setVisible() refuses to show.
    if (!d) {
        reject();
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void LayerscopeDialog::setVisible(bool visible) {
    // Hiding must still pass: reject() hides the dialog and so comes back here with false, which
    // goes on to QDialog instead of rejecting again.
    if (visible && !d) {
        reject();
        return;
    }
    QDialog::setVisible(visible);
}

}  // namespace brindlex
