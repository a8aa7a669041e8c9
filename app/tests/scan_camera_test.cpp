// The scanner's camera on the simulated scanner's synthetic device: start,
// stop and pending starts, the frames it draws from the scene the service
// keeps, taking the device back after the service closed it, and releasing
// it for the service.

#include <scan/camera.h>
#include <scan/camera_release.h>

#include <app_support/program_home.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <brindlex-ui/methods/finished_or_failed_methods.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/velmarine/scan_types.h>

#include <json/value.h>

#include <QAbstractVideoSurface>
#include <QCamera>
#include <QSignalSpy>
#include <QVideoSurfaceFormat>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using standin::Scenario;

// A video surface that keeps the last frame it was given, as an image.
class FrameProbe : public QAbstractVideoSurface {
public:
    // Offers plain memory frames in RGB32 and nothing else, so present() can map each one and read
    // it as a QImage of the same layout without converting.
    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType type) const override {
        if (type != QAbstractVideoBuffer::NoHandle) return {};
        return {QVideoFrame::Format_RGB32};
    }
    bool present(const QVideoFrame& frame) override {
        // Mapping is not possible on a const frame, so a copy is mapped. Copying a QVideoFrame
        // shares the buffer and does not duplicate the pixels.
        QVideoFrame copy(frame);
        if (!copy.map(QAbstractVideoBuffer::ReadOnly)) return false;
        // This QImage merely wraps the mapped memory, which is invalid after unmap(). The copy()
        // gives last its own pixels.
        last = QImage(copy.bits(), copy.width(), copy.height(), copy.bytesPerLine(),
                      QImage::Format_RGB32)
                   .copy();
        copy.unmap();
        // Counted after last has been set, so whoever sees the count rise finds the matching
        // picture.
        ++frames;
        return true;
    }

    QImage last;
    int frames = 0;
};

// Red pixels: a laser line on the scene.
int redPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Adds 1 for each match, as a bool converts to 0 or 1. A pixel of 200, 40, 40 counts;
            // white does not, because its green and blue are far above 90.
            count += qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
        }
    }
    return count;
}

class ScanCameraTest : public ::testing::Test {
protected:
    ScanCameraTest() {
        Json::Value record(Json::objectValue);
        record["frame_size"] = Json::Value(Json::arrayValue);
        // Width first, then height; the frame test expects pictures of 160 x 120.
        record["frame_size"].append(160);
        record["frame_size"].append(120);
        standin = std::make_unique<testsupport::Standin>(Scenario::withScanner(record));
        connection.connectToDaemon(*standin->clientAddress());
        connection.connectToPort(connection.portFromName("ttyACM0"));
        // A copy of the scanner's state at this moment. Later changes, such as lasers switched on,
        // do not show in it; tests take the machine name from it.
        scannerState = (*standin)->scanners()[0];
        devicePath = QByteArray::fromStdString(scannerState["camera_device_path"].asString());
    }

    // Makes a round trip on the connection. Tests that expect nothing to happen call it first, so
    // that a notification sent earlier has had time to arrive.
    void settle() { ASSERT_TRUE(testsupport::qt::sentinelRoundTrip(connection.jsonRpc())); }

    // The camera object's states, in order, from now on.
    void followStates(QCamera& camera) {
        QObject::connect(&camera, &QCamera::stateChanged,
                         [this](QCamera::State s) { states.push_back(s); });
    }

    // Members are built in this order and destroyed in reverse, so the program home is there
    // before the connection and outlasts it.
    apptest::ProgramHome home;
    brindlex::BrindlexQt connection;
    std::unique_ptr<testsupport::Standin> standin;
    Json::Value scannerState;
    QByteArray devicePath;
    std::vector<QCamera::State> states;
};

TEST_F(ScanCameraTest, AStartBeforeTheDeviceArrivesIsCarriedOutOnConnection) {
    ASSERT_TRUE(devicePath.startsWith("synthetic:/")) << devicePath.toStdString();
    testsupport::LogCapture log;
    Scan::Camera camera(connection);
    QSignalSpy changed(&camera, &Scan::Camera::qCameraChanged);
    // With no device yet, the start is merely remembered: there is no camera object and nothing is
    // logged until connectToDevice() carries it out.
    camera.start();
    EXPECT_EQ(camera.qCamera(), nullptr);
    EXPECT_FALSE(log.contains("Starting camera"));

    camera.connectToDevice(devicePath);
    ASSERT_NE(camera.qCamera(), nullptr);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(camera.qCamera()->state(), QCamera::ActiveState);
    EXPECT_EQ(camera.qCamera()->error(), QCamera::NoError)
        << camera.qCamera()->errorString().toStdString();
    const std::vector<std::string> lines = log.messages();
    // Stops the test when there are fewer than three messages, since the next lines index into the
    // list.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Available camera devices:", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "connecting to camera device: " + devicePath.toStdString());
    EXPECT_EQ(lines[2], "Starting camera");

    // The device is now among the available ones.
    log.clear();
    camera.connectToDevice(devicePath);
    EXPECT_TRUE(log.contains("Available camera devices:\n" + devicePath.toStdString()))
        << log.text();

    // Stopping unloads the device; disconnecting drops the camera object.
    camera.stop();
    EXPECT_EQ(camera.qCamera()->state(), QCamera::UnloadedState);
    camera.disconnectFromDevice();
    EXPECT_EQ(camera.qCamera(), nullptr);
    // One change was counted after the first connection, so the second connection, the stop and
    // the disconnection must together add exactly two.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(ScanCameraTest, AStopAfterAPendingStartKeepsThePictureOffWhenTheDeviceArrives) {
    testsupport::LogCapture log;
    Scan::Camera camera(connection);
    camera.start();
    // Has to withdraw the remembered start, or connecting the device would begin the picture as in
    // the test before.
    camera.stop();
    camera.connectToDevice(devicePath);
    ASSERT_NE(camera.qCamera(), nullptr);
    // Any state but active will do; whether the device is loaded or unloaded is left open.
    EXPECT_NE(camera.qCamera()->state(), QCamera::ActiveState);
    EXPECT_FALSE(log.contains("Starting camera"));
}

TEST_F(ScanCameraTest, AMissingStateFileIsTheCamerasErrorAndNothingStarts) {
    testsupport::LogCapture log;
    Scan::Camera camera(connection);
    camera.connectToDevice("synthetic:/nonexistent/scene.json");
    camera.start();
    // The camera object exists although its state file does not; the problem shows in its error
    // and state, not as a null pointer.
    EXPECT_NE(camera.qCamera()->state(), QCamera::ActiveState);
    EXPECT_EQ(camera.qCamera()->error(), QCamera::CameraError);
    // Searched without the synthetic: prefix, so a message that names just the file counts too.
    EXPECT_FALSE(log.messagesContaining("/nonexistent/scene.json").empty()) << log.text();
}

TEST_F(ScanCameraTest, FramesFollowTheSceneTheServiceKeeps) {
    Scan::Camera camera(connection);
    camera.connectToDevice(devicePath);
    FrameProbe probe;
    // Set before the start, so the probe receives frames from the beginning.
    camera.qCamera()->setViewfinder(&probe);
    camera.start();
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return probe.frames >= 2; }));
    EXPECT_EQ(probe.last.size(), QSize(160, 120));
    EXPECT_EQ(redPixels(probe.last), 0);

    // The service switches both lasers on: their lines appear in the picture.
    brindlex::methods::qt::VelmarineSetEnabledLasers lasers;
    QSignalSpy done(&lasers, &brindlex::methods::qt::VelmarineSetEnabledLasers::finished);
    lasers.invoke(connection.jsonRpc(),
                  brindlex::MachineName(scannerState["machine_name"].asString()),
                  brindlex::velmarine::BOTH_LASERS);
    // The finished call says that the service has answered, not that the picture has changed. The
    // lines appear with a later frame, hence the second wait.
    ASSERT_TRUE(done.wait());
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return redPixels(probe.last) > 20; }));

    // Unloaded, the camera hands on no more frames, not even one already
    // drawn.
    camera.stop();
    // Read after the stop, so frames delivered up to then are not held against it; from here on
    // the count must stand still.
    const int frames = probe.frames;
    settle();
    EXPECT_EQ(probe.frames, frames);
}

TEST_F(ScanCameraTest, TheServiceClosingTheDeviceRestartsALivePictureOnThatDeviceOnly) {
    Scan::Camera camera(connection);
    camera.connectToDevice(devicePath);
    camera.start();
    // Followed from after the start, so the state changes of starting are not in the list.
    followStates(*camera.qCamera());

    struct Case {
        const char* what;
        std::string path;
        bool active;
        std::vector<QCamera::State> expected;
    };
    // The cases share one camera and run in order. The path without its last character would
    // wrongly match a comparison by prefix. The stopped case comes last because the picture stays
    // off afterwards.
    const Case cases[] = {
        {"another device", "synthetic:/elsewhere/scene.json", true, {}},
        {"a prefix of the path", devicePath.left(devicePath.size() - 1).toStdString(), true, {}},
        {"the device",
         devicePath.toStdString(),
         true,
         {QCamera::LoadedState, QCamera::ActiveState}},
        {"the device while stopped", devicePath.toStdString(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This is QCamera's own stop, which leaves the device loaded, whereas Scan::Camera::stop()
        // unloads it.
        if (!c.active) camera.qCamera()->stop();
        // Cleared after the stop, so that its state change is not mistaken for a reaction to the
        // notification.
        states.clear();
        (*standin)->notify("camera_closed", Json::Value(c.path));
        // The empty lists expected below mean something only once the notification has had time to
        // arrive.
        settle();
        EXPECT_EQ(states, c.expected);
        EXPECT_EQ(camera.qCamera()->state(),
                  c.active ? QCamera::ActiveState : QCamera::LoadedState);
    }
}

TEST_F(ScanCameraTest, AReleaseWithoutACameraObjectIsDoneAtOnce) {
    testsupport::LogCapture log;
    auto camera = std::make_shared<Scan::Camera>(connection);
    Scan::CameraRelease release(camera);
    QSignalSpy released(&release, &Scan::CameraRelease::released);
    release.release();
    // Counted right after the call with no waiting, so the signal must be sent before release()
    // returns.
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(log.messagesContaining("Releasing camera").size(), 1u);
    EXPECT_FALSE(log.contains("Camera released"));
}

TEST_F(ScanCameraTest, AReleaseStopsThePictureOnceAndKeepsTheCameraObject) {
    auto camera = std::make_shared<Scan::Camera>(connection);
    camera->connectToDevice(devicePath);
    camera->start();
    // Kept to check at the end that the release left the same object in place instead of creating
    // another.
    const std::shared_ptr<QCamera> object = camera->qCamera();
    Scan::CameraRelease release(camera);
    QSignalSpy released(&release, &Scan::CameraRelease::released);
    // Someone asks again while the camera is stopping: ignored.
    QObject::connect(object.get(), &QCamera::stateChanged, &release, [&](QCamera::State s) {
        // Calls release() from within the running release, as the state leaves active. Without
        // protection against this, released would be counted more than once below.
        if (s != QCamera::ActiveState) release.release();
    });
    // Set up after the camera has started, so the log begins with the release.
    testsupport::LogCapture log;

    release.release();
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(log.messagesContaining("Releasing camera").size(), 1u);
    EXPECT_EQ(log.messagesContaining("Camera released").size(), 1u);
    // Loaded, not unloaded: a release goes less far than Scan::Camera::stop().
    EXPECT_EQ(object->state(), QCamera::LoadedState);
    EXPECT_EQ(camera->qCamera(), object);

    // Started again and released again: one more release.
    camera->start();
    EXPECT_EQ(object->state(), QCamera::ActiveState);
    release.release();
    // The state handler asks again during this round too, yet the count rises by just one, from 1
    // to 2.
    EXPECT_EQ(released.count(), 2);
}

}  // namespace
