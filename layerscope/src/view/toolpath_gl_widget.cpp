/*
 * Shows the toolpath of a G-code file in a 3D view while the file is read in the background.
 * setFile() drops the reading in progress, empties the scene and starts a GcodeLoader, whose
 * callbacks post their results to the widget's thread instead of touching the scene themselves.
 * Each posted result carries the number of its reading and is ignored once another file has been
 * set. A reading ends either in fileLoaded(), with the toolpath given to scene and overlay, or in
 * fileFailed(), with the error logged and shown.
 */
#include "layerscope/toolpath_gl_widget.h"

#include <brindlex/log.h>

#include <QFile>
#include <QGLWidget>
#include <QResizeEvent>
#include <chrono>

#include "layerscope/gcode_loader.h"
#include "layerscope/print_preview_overlay.h"
#include "layerscope/toolpath_scene.h"

namespace layerscope {
namespace {

constexpr int kDefaultSide = 600;
constexpr std::chrono::milliseconds kProgressInterval(150);

QColor colorAt(const std::vector<QColor>& colors, size_t i) {
    // An index past the end takes the last colour: a list of one colour gives that colour for
    // indices 1 and 2 alike.
    if (colors.empty()) return QColor(230, 90, 20);
    return colors[std::min(i, colors.size() - 1)];
}

}  // namespace

class ToolpathGLWidget::Private {
public:
    bool dualExtruder = false;
    std::vector<Vantrell::Material> materials;
    Vantrell::BoundingBox buildVolume;
    ToolpathScene* scene = nullptr;  // deleted by the widget's destructor
    QFileInfo file;
    std::unique_ptr<GcodeLoader> loader;
    // Counts the files set, so that what a dropped reading posted before it
    // stopped is recognised and ignored.
    int reading = 0;
    QSize shownSize{kDefaultSide, kDefaultSide};
};

ToolpathGLWidget::ToolpathGLWidget(const QGLWidget& shareWidget, bool dualExtruder,
                                   std::vector<Vantrell::Material> materials,
                                   std::vector<QColor> colors,
                                   const Vantrell::BoundingBox& buildVolume,
                                   Vantrell::Ground::PlatformShape shape,
                                   Vantrell::Ground::DrawFlags flags, QWidget* parent)
    : GLWidget(shareWidget, shape, flags, parent), d(std::make_unique<Private>()) {
    d->dualExtruder = dualExtruder;
    d->materials = std::move(materials);
    d->buildVolume = buildVolume;
    d->scene = new ToolpathScene(&viewModel(), &qglWidget(), buildVolume, shape, flags, this);
    // Two extruders take their colours from indices 1 and 2, a single one from index 0 for both
    // slots.
    if (dualExtruder) {
        d->scene->setExtruderColors(colorAt(colors, 1), colorAt(colors, 2));
    } else {
        d->scene->setExtruderColors(colorAt(colors, 0), colorAt(colors, 0));
    }
    setScene(d->scene);
}

ToolpathGLWidget::~ToolpathGLWidget() {
    // No callback of the reading may arrive once this body has begun.
    d->loader.reset();
    // The renderer deletes its vertex buffer through the current context, so the context must be
    // current first.
    qglWidget().makeCurrent();
    d->scene->releaseGraphics();
    // The scene draws with the camera, which goes with the base class.
    delete d->scene;
    d->scene = nullptr;
}

void ToolpathGLWidget::setFile(const QFileInfo& file) {
    d->loader.reset();
    d->file = file;
    // The counter is changed and compared on the widget's thread only; the callbacks carry a copy,
    // so it needs no lock.
    const int reading = ++d->reading;
    d->scene->setToolpath(nullptr);
    d->scene->overlay()->startLoading(file.fileName());

    // Each shown percentage redraws the whole view: a few a second are
    // enough, and leave the processor to the reading.
    struct Shown {
        int percent = -1;
        std::chrono::steady_clock::time_point at;
    };
    auto shown = std::make_shared<Shown>();
    auto progress = [this, reading, shown](uint64_t done, uint64_t total) {
        // A total of 0 would divide by zero. 5 of 8 bytes give 500 / 8 = 62.
        const int percent = total ? int(done * 100 / total) : 0;
        const auto now = std::chrono::steady_clock::now();
        // Calls that come too soon are dropped, not delayed, so 100 may never be posted;
        // showToolpath() replaces the text at the end anyway. The start value -1 differs from
        // every percentage, so even 0 can be posted.
        if (percent == shown->percent || now - shown->at < kProgressInterval) return;
        shown->percent = percent;
        shown->at = now;
        QMetaObject::invokeMethod(
            this,
            [this, reading, percent] {
                if (reading == d->reading) d->scene->overlay()->setLoadPercent(percent);
            },
            Qt::QueuedConnection);
    };
    auto finished = [this, reading](std::shared_ptr<const Toolpath> toolpath,
                                    const std::string& error) {
        // Queued, so that it runs in the widget's event loop whichever thread calls. Qt discards
        // it if the widget is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, reading, toolpath, error] {
                if (reading != d->reading) return;
                if (!toolpath) {
                    BRINDLEX_LOG_ERROR << "Toolpath preview: " << error << std::endl;
                    d->scene->overlay()->showError(QString::fromStdString(error));
                    emit fileFailed(QString::fromStdString(error));
                    return;
                }
                d->scene->setToolpath(toolpath);
                d->scene->overlay()->showToolpath(toolpath);
                emit fileLoaded();
            },
            Qt::QueuedConnection);
    };
    // Constructing the loader starts the reading, so the scene is emptied and the overlay set
    // before this point. encodeName() gives the path in the bytes the file system uses.
    d->loader =
        std::make_unique<GcodeLoader>(QFile::encodeName(file.absoluteFilePath()).toStdString(),
                                      std::move(progress), std::move(finished));
}

QFileInfo ToolpathGLWidget::file() const { return d->file; }
PrintPreviewOverlay* ToolpathGLWidget::overlayWidget() const { return d->scene->overlay(); }
ToolpathScene* ToolpathGLWidget::toolpathScene() const { return d->scene; }
bool ToolpathGLWidget::isDualExtruder() const { return d->dualExtruder; }
const std::vector<Vantrell::Material>& ToolpathGLWidget::materials() const { return d->materials; }
const Vantrell::BoundingBox& ToolpathGLWidget::buildVolume() const { return d->buildVolume; }

// The hint follows the last size the widget was given, 600 by 600 before the first resize.
QSize ToolpathGLWidget::sizeHint() const { return d->shownSize; }

void ToolpathGLWidget::resizeEvent(QResizeEvent* event) {
    if (event->size().isValid() && event->size() != d->shownSize) {
        d->shownSize = event->size();
        updateGeometry();
    }
    GLWidget::resizeEvent(event);
    // The view keeps its scene rectangle at the viewport's pixels; the
    // overlay covers the same area of the scene.
    d->scene->setSceneRect(sceneRect());
}

}  // namespace layerscope
