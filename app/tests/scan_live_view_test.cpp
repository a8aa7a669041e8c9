// The live camera picture of the scanner window on the simulated scanner's
// camera, and the instructional picture of its central area (offscreen).

#include <scan/camera.h>
#include <scan/camera_widget.h>
#include <scan/central_image_widget.h>

#include <app_support/program_home.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <json/value.h>

#include <QCameraViewfinder>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The mean brightness (0 to 255) of a rectangle of the picture.
double brightness(const QImage& image, const QRect& area) {
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            sum += qGray(image.pixel(x, y));
            ++count;
        }
    }
    return count == 0 ? 0 : sum / count;
}

// The rectangle of that size (fractions of the picture) around a point given
// in fractions of the picture.
QRect patch(const QImage& image, double cx, double cy, double w, double h) {
    const int width = int(image.width() * w);
    const int height = int(image.height() * h);
    return QRect(int(image.width() * cx) - width / 2, int(image.height() * cy) - height / 2, width,
                 height);
}

// The pixels of a row brighter than the scanner's dark background.
int litWidth(const QImage& image, int y) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) > 40;
    return count;
}

// A simulated scanner whose camera draws 320 x 240 frames.
Json::Value smallFrames() {
    Json::Value record(Json::objectValue);
    record["frame_size"] = Json::Value(Json::arrayValue);
    record["frame_size"].append(320);
    record["frame_size"].append(240);
    return record;
}

class ScanLiveViewTest : public ::testing::Test {
protected:
    apptest::ProgramHome home;
    brindlex::BrindlexQt connection;
};

TEST_F(ScanLiveViewTest, CameraWidgetsShareOneSceneWhileAnyLives) {
    auto camera = std::make_shared<Scan::Camera>(connection);
    testsupport::LogCapture log;
    {
        Scan::CameraWidget window(camera);
        auto photo = std::make_unique<Scan::CameraWidget>(camera);
        EXPECT_EQ(window.scene(), photo->scene());
        ASSERT_EQ(window.scene()->items().size(), 1);
        auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(window.scene()->items().first());
        ASSERT_NE(proxy, nullptr);
        EXPECT_NE(dynamic_cast<QCameraViewfinder*>(proxy->widget()), nullptr);
        EXPECT_EQ(proxy->rotation(), -90);
        EXPECT_EQ(proxy->transform(), QTransform::fromScale(1, -1));
        EXPECT_EQ(proxy->size(), QSizeF(640, 480));
        EXPECT_EQ(log.messagesContaining("Creating QCameraViewfinder").size(), 1u);
        photo.reset();
        Scan::CameraWidget another(camera);
        EXPECT_EQ(another.scene(), window.scene());
        EXPECT_EQ(log.messagesContaining("Creating QCameraViewfinder").size(), 1u);
    }
    Scan::CameraWidget fresh(camera);
    EXPECT_EQ(log.messagesContaining("Creating QCameraViewfinder").size(), 2u);
    EXPECT_EQ(fresh.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(fresh.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(fresh.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(fresh.backgroundBrush().color(), QColor(0, 0, 0));
}

// The live picture of the simulated scanner, upright: the lit object in the
// middle above the turntable, on the dark background of the scanner.
TEST_F(ScanLiveViewTest, TheLivePictureShowsTheObjectOnTheTurntable) {
    testsupport::Standin standin(standin::Scenario::withScanner(smallFrames()));
    connection.connectToDaemon(*standin.clientAddress());
    const std::string path = standin->scanners()[0]["camera_device_path"].asString();

    auto camera = std::make_shared<Scan::Camera>(connection);
    Scan::CameraWidget view(camera);
    view.resize(480, 640);
    view.show();
    camera->start();
    camera->connectToDevice(QByteArray::fromStdString(path));

    QImage frame;
    ASSERT_TRUE(testsupport::qt::waitUntil([&] {
        frame = view.grab().toImage();
        return brightness(frame, patch(frame, 0.5, 0.5, 0.1, 0.1)) > 60;
    })) << "no picture in the middle";
    // The frame fills the portrait view: the picture turned upright.
    const double middle = brightness(frame, patch(frame, 0.5, 0.45, 0.2, 0.2));
    const double topCorners = (brightness(frame, patch(frame, 0.08, 0.06, 0.1, 0.08)) +
                               brightness(frame, patch(frame, 0.92, 0.06, 0.1, 0.08))) /
                              2;
    EXPECT_GT(middle, 2 * topCorners + 20) << middle << " against " << topCorners;
    // Upright: the wide turntable below the narrower object.
    const int objectRow = litWidth(frame, int(frame.height() * 0.38));
    const int turntableRow = litWidth(frame, int(frame.height() * 0.75));
    EXPECT_GT(objectRow, frame.width() / 10);
    EXPECT_GT(turntableRow, objectRow * 3 / 2) << objectRow << " above " << turntableRow;
}

// The window's live picture closes and opens again on the same camera
// object: the fresh scene shows the picture again.
TEST_F(ScanLiveViewTest, AFreshSceneShowsTheSameCameraAgain) {
    testsupport::Standin standin(standin::Scenario::withScanner(smallFrames()));
    connection.connectToDaemon(*standin.clientAddress());
    auto camera = std::make_shared<Scan::Camera>(connection);
    camera->connectToDevice(
        QByteArray::fromStdString(standin->scanners()[0]["camera_device_path"].asString()));
    camera->start();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Scan::CameraWidget view(camera);
        view.resize(240, 320);
        view.show();
        QImage frame;
        ASSERT_TRUE(testsupport::qt::waitUntil([&] {
            frame = view.grab().toImage();
            return brightness(frame, patch(frame, 0.5, 0.5, 0.1, 0.1)) > 60;
        }));
    }
}

TEST(ScanCentralImage, ThePictureSitsUnscaledInTheMiddleOfTheGradient) {
    Scan::CentralImageWidget widget;
    widget.resize(201, 101);
    QImage plain = widget.grab().toImage();
    EXPECT_EQ(plain.pixelColor(100, 50), QColor(245, 245, 245));
    EXPECT_LE(qGray(plain.pixel(0, 0)), 165);
    EXPECT_GE(qGray(plain.pixel(0, 0)), 160);
    EXPECT_EQ(widget.minimumSize(), QSize(0, 0));

    QPixmap red(21, 11);
    red.fill(QColor(200, 0, 0));
    widget.setImage(red);
    EXPECT_EQ(widget.minimumSize(), QSize(21, 11));
    const QImage shown = widget.grab().toImage();
    // Centre (100, 50) less half the picture rounded (11, 6).
    EXPECT_EQ(shown.pixelColor(89, 44), QColor(200, 0, 0));
    EXPECT_EQ(shown.pixelColor(109, 54), QColor(200, 0, 0));
    EXPECT_NE(shown.pixelColor(88, 44), QColor(200, 0, 0));
    EXPECT_NE(shown.pixelColor(110, 54), QColor(200, 0, 0));
    EXPECT_NE(shown.pixelColor(89, 43), QColor(200, 0, 0));

    // A larger picture is drawn unscaled and clipped; the widget keeps its size.
    QPixmap large(400, 300);
    large.fill(QColor(0, 0, 200));
    widget.setImage(large);
    EXPECT_EQ(widget.minimumSize(), QSize(400, 300));
    widget.resize(400, 300);
    const QImage clipped = widget.grab().toImage();
    EXPECT_EQ(clipped.pixelColor(0, 0), QColor(0, 0, 200));
    EXPECT_EQ(clipped.pixelColor(398, 298), QColor(0, 0, 200));

    widget.setImage(QPixmap());
    EXPECT_EQ(widget.minimumSize(), QSize(0, 0));
}

}  // namespace
