// The scanner's picture gallery holding thirty camera pictures of 2592 x 1944
// pixels, two columns in a 420 x 600 view: the growth of the heap in use once
// the pictures are added and shown, and the time to paint one frame of the
// view while scrolling through them, 100 pixels a frame. The baseline, in
// the same run, is a gallery whose items keep the whole turned picture and
// scale it into their rectangle on every paint.
//   heap_mb / frame_ms / max_frame_ms: the gallery
//   baseline_heap_mb / baseline_frame_ms / baseline_max_frame_ms: the baseline
//   heap_ratio, frame_ratio: gallery over baseline
// Targets: under 150 MB and under 16 ms a frame.
#include "scan/gallery_widget.h"
#include "scan/gallery_widget_item.h"
#include "scan/rotate_camera_image.h"

#include <testsupport/temp_dir.h>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// SUITE_BENCH_SMOKE (the tests' smoke run): six small pictures.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
const int kPictures = kSmoke ? 6 : 30;
const QSize kPictureSize = kSmoke ? QSize(648, 486) : QSize(2592, 1944);
const QSize kView(420, 600);
constexpr int kColumns = 2;
constexpr int kScrollStep = 100;

double heapInUseMB() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// A camera-like picture: a gradient with some detail, as a JPEG file.
QString writePicture(const testsupport::TempDir& dir) {
    QImage image(kPictureSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, kPictureSize.width(), kPictureSize.height());
    gradient.setColorAt(0, QColor(40, 40, 50));
    gradient.setColorAt(1, QColor(200, 190, 170));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::black);
    for (int x = 0; x < kPictureSize.width(); x += 64) {
        painter.drawLine(x, 0, x, kPictureSize.height());
    }
    painter.end();
    const QString path = QString::fromStdString(dir.filePath("camera.jpg"));
    if (!image.save(path, "JPG", 90)) std::abort();
    return path;
}

// The baseline's item: the whole turned picture, scaled on every paint, with
// the same check box.
class WholePictureItem : public QWidget {
public:
    explicit WholePictureItem(const QString& path)
        : picture(Scan::rotateCameraImage(QPixmap(path))) {
        (new QCheckBox(this))->setChecked(true);
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    int heightForWidth(int w) const override {
        return w <= 0 ? 0 : int(float(w) / float(picture.width()) * float(picture.height()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(rect(), picture);
    }

private:
    QPixmap picture;
};

// The baseline gallery: the same scroll area and grid.
class WholePictureGallery : public QScrollArea {
public:
    WholePictureGallery() {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget;
        grid = new QGridLayout(inner);
        grid->setSizeConstraint(QLayout::SetMinimumSize);
        setWidget(inner);
        setWidgetResizable(true);
    }
    void addItem(QWidget* item) {
        const int n = grid->count();
        grid->addWidget(item, n / kColumns, n % kColumns);
        grid->setRowStretch(n / kColumns + 1, 1);
    }

private:
    QGridLayout* grid;
};

struct Figures {
    double heapMB = 0;
    double frameMs = 0;
    double maxFrameMs = 0;
    int frames = 0;
    // Items painted per frame: the frames do draw pictures.
    double itemPaints = 0;
};

// Counts the paint events of the view's items.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* inner) : inner(inner) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->parent() == inner) ++count;
        return false;
    }
    QObject* inner;
    int count = 0;
};

// Fills the view through `add`, then scrolls from top to bottom painting
// every frame.
Figures measure(QScrollArea& view, const std::function<void()>& add) {
    view.resize(kView);
    view.show();
    QApplication::processEvents();
    malloc_trim(0);
    const double before = heapInUseMB();
    add();
    // Laid out once the posted layout requests have run.
    for (int i = 0; i < 20 && view.verticalScrollBar()->maximum() == 0; ++i) {
        QApplication::processEvents();
    }
    QScrollBar* bar = view.verticalScrollBar();
    if (bar->maximum() == 0) std::abort();
    Figures f;
    PaintCounter paints(view.widget());
    QApplication::instance()->installEventFilter(&paints);
    double total = 0;
    for (int value = 0; value <= bar->maximum(); value += kScrollStep) {
        bar->setValue(value);
        const auto start = std::chrono::steady_clock::now();
        view.viewport()->repaint();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        total += ms;
        f.maxFrameMs = std::max(f.maxFrameMs, ms);
        ++f.frames;
    }
    QApplication::instance()->removeEventFilter(&paints);
    f.itemPaints = double(paints.count) / f.frames;
    f.frameMs = total / f.frames;
    f.heapMB = heapInUseMB() - before;
    return f;
}

void BM_GalleryScroll(benchmark::State& state) {
    testsupport::TempDir dir;
    const QString picture = writePicture(dir);
    Figures subject, baseline;
    int n = 0;
    for (auto _ : state) {
        Figures b;
        {
            WholePictureGallery gallery;
            b = measure(gallery, [&] {
                for (int i = 0; i < kPictures; ++i) gallery.addItem(new WholePictureItem(picture));
            });
        }
        Figures s;
        {
            Scan::GalleryWidget gallery(kColumns);
            s = measure(gallery, [&] {
                for (int i = 0; i < kPictures; ++i) {
                    gallery.addItem(new Scan::GalleryWidgetItem(picture));
                }
            });
        }
        subject.heapMB += s.heapMB;
        subject.frameMs += s.frameMs;
        subject.maxFrameMs = std::max(subject.maxFrameMs, s.maxFrameMs);
        subject.frames = s.frames;
        subject.itemPaints = s.itemPaints;
        baseline.itemPaints = b.itemPaints;
        baseline.heapMB += b.heapMB;
        baseline.frameMs += b.frameMs;
        baseline.maxFrameMs = std::max(baseline.maxFrameMs, b.maxFrameMs);
        ++n;
        state.SetIterationTime(s.frameMs / 1000.0);
    }
    state.counters["pictures"] = kPictures;
    state.counters["frames"] = subject.frames;
    state.counters["items_per_frame"] = subject.itemPaints;
    state.counters["baseline_items_per_frame"] = baseline.itemPaints;
    state.counters["heap_mb"] = subject.heapMB / n;
    state.counters["frame_ms"] = subject.frameMs / n;
    state.counters["max_frame_ms"] = subject.maxFrameMs;
    state.counters["baseline_heap_mb"] = baseline.heapMB / n;
    state.counters["baseline_frame_ms"] = baseline.frameMs / n;
    state.counters["baseline_max_frame_ms"] = baseline.maxFrameMs;
    state.counters["heap_ratio"] = subject.heapMB / std::max(baseline.heapMB, 1e-9);
    state.counters["frame_ratio"] = subject.frameMs / std::max(baseline.frameMs, 1e-9);
}
BENCHMARK(BM_GalleryScroll)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSmoke ? 1 : 3);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
