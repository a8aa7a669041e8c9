/*
 * Sets up a window around one document state and shows the document's name in the title and the
 * centre. Opening a file only records it with the editor state; the names follow from the signal
 * that state sends, so the connections must exist first.
 */
#include "view/loomstead_window.h"

#include "core/loomstead_application.h"
#include "core/preferences.h"
#include "model/editor_state.h"

#include <brindlex/log.h>
#include <zaziv/file_format.h>

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>

class LoomsteadWindow::Private {
public:
    EditorState* editorState = nullptr;
    QLabel* document = nullptr;
};

namespace {

const LibZaziv::FileFormat* formatOfFile(const QString& path) {
    // Takes what follows the last dot in lower case, so "Part.STL" is looked up as "stl"; the
    // table's extensions must be lower case without a dot.
    const std::string suffix = QFileInfo(path).suffix().toLower().toStdString();
    for (const LibZaziv::FileFormat* format : LibZaziv::allFileFormats()) {
        if (format->extension == suffix) return format;
    }
    // Also reached by a name without a suffix; openFile() passes this value on unchecked.
    return LibZaziv::kFileFormatInvalid;
}

}  // namespace

LoomsteadWindow::LoomsteadWindow(brindlex::BrindlexQt& connection,
                                 LoomsteadApplication* application, const QString& path,
                                 QWidget* parent)
    : QMainWindow(parent), d(std::make_unique<Private>()) {
    // The window must therefore be created with new, and pointers to it or its editor state end
    // with its closing.
    setAttribute(Qt::WA_DeleteOnClose);
    d->editorState = new EditorState(connection, application->preferences(), this);
    d->document = new QLabel(this);
    d->document->setAlignment(Qt::AlignCenter);
    setCentralWidget(d->document);
    // The title shows the document's file name with the modified marker.
    connect(d->editorState, &EditorState::documentLocationChanged, this, [this](QString name) {
        setWindowFilePath(name);
        d->document->setText(name);
    });
    connect(d->editorState, &EditorState::modifyStateChanged, this, &QWidget::setWindowModified);
    // An untitled document has sent no location yet, so the first name is set by hand.
    setWindowFilePath(QStringLiteral("Untitled.zaziv"));
    d->document->setText(windowFilePath());

    QAction* close = new QAction(tr("Close"), this);
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    // Comes last, so that the location signal finds its receivers connected.
    if (!path.isEmpty()) openFile(path);
}

LoomsteadWindow::~LoomsteadWindow() = default;

EditorState* LoomsteadWindow::editorState() const { return d->editorState; }

void LoomsteadWindow::openFile(QString path) {
    BRINDLEX_LOG_INFO << "Opening " << path.toStdString() << std::endl;
    d->editorState->recordOpenedFile(path, formatOfFile(path));
}
