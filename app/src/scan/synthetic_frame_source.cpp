/*
 * Frames are drawn on a worker thread and handed to the source's own thread. start() and stop()
 * set a running flag at once and queue the matching call to the worker, whose timer polls the
 * state file, renders the scene and converts the picture into a pooled pixel buffer. The inFlight
 * flag is shared by both threads: the worker sets it before sending a frame and the source clears
 * it on arrival, so at most one frame waits between them.
 */
#include "scan/synthetic_frame_source.h"

#include <simscanner/mesh.h>
#include <simscanner/renderer.h>
#include <simscanner/scene.h>
#include <simscanner/scene_state.h>
#include <simscanner/stl.h>

#include <QAbstractVideoBuffer>
#include <QSize>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace Scan {

namespace {

// The pixels of one frame, 32 bits each (0xffRRGGBB), reused for a later
// frame once the frame holding them is gone.
struct Pixels {
    std::vector<uchar> data;
    // Set by the worker when it takes the buffer, cleared by whichever thread destroys the last
    // copy of the frame.
    std::atomic<bool> inUse{false};
};

// Lends a frame's pixels to the video surface without copying them.
class PixelBuffer : public QAbstractVideoBuffer {
public:
    PixelBuffer(std::shared_ptr<Pixels> pixels, int bytesPerLine)
        : QAbstractVideoBuffer(NoHandle), pixels_(std::move(pixels)), bytesPerLine_(bytesPerLine) {}
    // Pairs with the acquire in freePixels(), so reads of the old picture are over before the
    // worker overwrites it. The shared pointer keeps the pixels alive even if the worker and its
    // pool go first.
    ~PixelBuffer() override { pixels_->inUse.store(false, std::memory_order_release); }

    MapMode mapMode() const override { return mode_; }
    uchar* map(MapMode mode, int* numBytes, int* bytesPerLine) override {
        // One mapping at a time: a second map() gets null until unmap().
        if (mode_ != NotMapped || mode == NotMapped) return nullptr;
        mode_ = mode;
        if (numBytes != nullptr) *numBytes = static_cast<int>(pixels_->data.size());
        if (bytesPerLine != nullptr) *bytesPerLine = bytesPerLine_;
        return pixels_->data.data();
    }
    void unmap() override { mode_ = NotMapped; }

private:
    std::shared_ptr<Pixels> pixels_;
    int bytesPerLine_;
    MapMode mode_ = NotMapped;
};

// When the state file was last replaced, as far as the file system tells.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;

    static FileStamp of(const std::string& path) {
        FileStamp stamp;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return stamp;
        stamp.exists = true;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        // Seconds and nanoseconds in one number: 5 s and 20 ns give 5000000020.
        stamp.modifiedNs =
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
        return stamp;
    }
    bool operator==(const FileStamp& o) const {
        // The inode tells apart two files of equal size and time when one was renamed over the
        // other.
        return exists == o.exists && inode == o.inode && size == o.size &&
               modifiedNs == o.modifiedNs;
    }
};

}  // namespace

// Draws the frames on the source's thread.
class FrameWorker : public QObject {
    Q_OBJECT
public:
    // The timer is a child of the worker so that moveToThread() takes it along; it must be started
    // and stopped on the worker's thread.
    explicit FrameWorker(std::atomic<bool>& inFlight) : inFlight_(inFlight), timer_(this) {
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &FrameWorker::tick);
    }

    // Forgets the previous file and its last error, so the scene is built afresh and a repeated
    // error is reported again. The file is read before the timer starts because interval() depends
    // on its frame rate.
    void begin(const QString& statePath) {
        statePath_ = statePath.toStdString();
        stamp_ = FileStamp();
        sceneReady_ = false;
        reported_.clear();
        refresh();
        timer_.start(interval());
        tick();
    }

    void halt() { timer_.stop(); }

signals:
    void frame(const QVideoFrame& frame);
    void failed(const QString& message);

private:
    int interval() const {
        const double rate = state_.frameRate > 0 ? state_.frameRate : 30.0;
        // Rounded to whole milliseconds, at least 1: 30 frames a second give 33 ms, 60 give 17,
        // and 5000 would round to 0 but give 1.
        return std::max(1, static_cast<int>(std::lround(1000.0 / rate)));
    }

    void fail(const std::string& message) {
        // A broken file is retried on each tick, so the same message is sent once until a good
        // read or begin() clears it.
        if (message == reported_) return;
        reported_ = message;
        emit failed(QString::fromStdString(message));
    }

    // Reads the state file again when it was replaced since the last look.
    void refresh() {
        // Taken before the file is read: if the file is replaced in between, the older stamp is
        // kept and the next look reads again.
        const FileStamp stamp = FileStamp::of(statePath_);
        if (stamp == stamp_ && sceneReady_) return;
        if (!stamp.exists) {
            sceneReady_ = false;
            stamp_ = stamp;
            return fail("Cannot read the camera's state file " + statePath_);
        }
        try {
            simscanner::SceneState state = simscanner::SceneState::read(statePath_);
            // The mesh is loaded only for a new object, a new picture size or after a failure;
            // changes to lasers, angle, exposure or rate reuse the scene.
            if (!sceneReady_ || state.objectPath != state_.objectPath ||
                state.width != state_.width || state.height != state_.height) {
                simscanner::Mesh object = state.objectPath.empty()
                                              ? simscanner::sampleObject()
                                              : simscanner::readStl(state.objectPath);
                scene_ = simscanner::makeScene(state.width, state.height, std::move(object));
            }
            const bool rateChanged = state.frameRate != state_.frameRate;
            // Assigned only after the scene was built, so a failed object load leaves the previous
            // state in place.
            state_ = std::move(state);
            stamp_ = stamp;
            sceneReady_ = true;
            reported_.clear();
            if (rateChanged && timer_.isActive()) timer_.start(interval());
        } catch (const std::exception& e) {
            // With this false, the next tick tries again even if the stamp is unchanged, for
            // instance when only the object's file was missing.
            sceneReady_ = false;
            stamp_ = stamp;
            fail(e.what());
        }
    }

    // Takes the first buffer no frame holds and adds one only when all are lent out, so the pool
    // grows to the most frames held at once. Only the worker takes buffers, hence no lock.
    std::shared_ptr<Pixels> freePixels(std::size_t bytes) {
        for (const std::shared_ptr<Pixels>& p : pool_) {
            if (!p->inUse.load(std::memory_order_acquire)) {
                p->data.resize(bytes);
                p->inUse.store(true, std::memory_order_relaxed);
                return p;
            }
        }
        auto p = std::make_shared<Pixels>();
        p->data.resize(bytes);
        p->inUse.store(true, std::memory_order_relaxed);
        pool_.push_back(p);
        return p;
    }

    void tick() {
        // The last frame has not arrived yet, so this tick is skipped, the look at the state file
        // included.
        if (inFlight_.load(std::memory_order_acquire)) return;
        refresh();
        if (!sceneReady_) return;
        renderer_.render(scene_, state_.lasers, state_.turntableAngle, state_.exposure, image_);
        const int width = image_.width;
        const int height = image_.height;
        const int bytesPerLine = width * 4;
        std::shared_ptr<Pixels> pixels = freePixels(std::size_t(bytesPerLine) * height);
        // Each row from its right end, as the scanner's camera sends it
        // (the live picture mirrors it back).
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* from = image_.pixel(width - 1, y);
            auto* to = reinterpret_cast<std::uint32_t*>(pixels->data.data() +
                                                        std::size_t(y) * bytesPerLine);
            for (int x = 0; x < width; ++x, from -= 3) {
                // Three colour bytes become one opaque pixel: ff, 80, 00 give 0xffff8000. In a row
                // of 4, to[0] comes from pixel 3 and to[3] from pixel 0.
                to[x] = 0xff000000u | (std::uint32_t(from[0]) << 16) |
                        (std::uint32_t(from[1]) << 8) | std::uint32_t(from[2]);
            }
        }
        // Must precede the signal: the other thread could otherwise clear the flag first, and
        // setting it afterwards would block all later frames.
        inFlight_.store(true, std::memory_order_release);
        emit frame(QVideoFrame(new PixelBuffer(std::move(pixels), bytesPerLine),
                               QSize(width, height), QVideoFrame::Format_RGB32));
    }

    std::atomic<bool>& inFlight_;
    QTimer timer_;
    std::string statePath_;
    FileStamp stamp_;
    bool sceneReady_ = false;
    std::string reported_;
    simscanner::SceneState state_;
    simscanner::Scene scene_;
    simscanner::Renderer renderer_;
    simscanner::Image image_;
    std::vector<std::shared_ptr<Pixels>> pool_;
};

class SyntheticFrameSource::Private {
public:
    QThread thread;
    std::atomic<bool> inFlight{false};
    FrameWorker* worker = nullptr;
    bool running = false;
};

SyntheticFrameSource::SyntheticFrameSource(QObject* parent)
    : QObject(parent), d(std::make_unique<Private>()) {
    // Needed for a QVideoFrame to travel through a queued connection between threads.
    qRegisterMetaType<QVideoFrame>();
    d->worker = new FrameWorker(d->inFlight);
    d->worker->moveToThread(&d->thread);
    connect(d->worker, &FrameWorker::frame, this, [this](const QVideoFrame& frame) {
        // Cleared even when stopped, or drawing could not resume after the next start(). Clearing
        // before frameReady lets the worker draw the next frame while receivers handle this one.
        d->inFlight.store(false, std::memory_order_release);
        if (d->running) emit frameReady(frame);
    });
    connect(d->worker, &FrameWorker::failed, this, [this](const QString& message) {
        if (d->running) emit failed(message);
    });
    connect(&d->thread, &QThread::finished, d->worker, &QObject::deleteLater);
    d->thread.setObjectName(QStringLiteral("synthetic camera"));
    d->thread.start();
}

SyntheticFrameSource::~SyntheticFrameSource() {
    // The wait must end before the private data goes, since the worker holds a reference to its
    // inFlight flag; the worker itself is deleted as the thread finishes.
    d->running = false;
    d->thread.quit();
    d->thread.wait();
}

void SyntheticFrameSource::start(const QString& statePath) {
    d->running = true;
    FrameWorker* worker = d->worker;
    QMetaObject::invokeMethod(
        worker, [worker, statePath] { worker->begin(statePath); }, Qt::QueuedConnection);
}

void SyntheticFrameSource::stop() {
    d->running = false;
    FrameWorker* worker = d->worker;
    // Queued because the timer belongs to the worker's thread; the running flag, already false,
    // drops whatever arrives until then.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->halt(); }, Qt::QueuedConnection);
}

bool SyntheticFrameSource::isRunning() const { return d->running; }

}  // namespace Scan

#include "synthetic_frame_source.moc"
