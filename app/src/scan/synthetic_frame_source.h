#pragma once

#include <QObject>
#include <QString>
#include <QVideoFrame>

#include <memory>

namespace Scan {

// The frames of a simulated scanner's camera: a thread of its own draws the
// scene of the device's state file (read again whenever the file changes)
// at the frame rate it names, with the lasers, turntable angle and exposure
// it holds. A frame is drawn only when the previous one has been taken, so
// a slow receiver gets fewer frames, never a backlog; the pixel buffers are
// reused once a frame is let go. Frames reach the receivers on the thread
// that made the source, each row from its right end, as the scanner's
// camera sends them.
class SyntheticFrameSource : public QObject {
    Q_OBJECT
public:
    explicit SyntheticFrameSource(QObject* parent = nullptr);
    // Stops drawing and waits for the thread.
    ~SyntheticFrameSource() override;

    // Starts drawing from that state file (again, if it was drawing).
    void start(const QString& statePath);
    // Stops drawing; a frame already on its way is dropped.
    void stop();
    bool isRunning() const;

signals:
    void frameReady(const QVideoFrame& frame);
    // The state file or the object it names could not be read; drawing goes
    // on when the file is readable again.
    void failed(const QString& message);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
