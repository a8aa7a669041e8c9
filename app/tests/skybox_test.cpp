// The sky box behind the editor's scene, drawn in an OpenGL view from the
// middle of the cube.

#include <shell/initialize.h>
#include <core/preferences.h>
#include <view/editorwindow/skybox.h>

#include <app_support/program_home.h>

#include <testsupport/log_capture.h>

#include <GL/gl.h>
#include <QDir>
#include <QGLWidget>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kSize = 200;
const QColor kClear(255, 0, 255);

// A view from the world origin: 90 degrees across, looking where the
// rotations turn it, with a far plane the test chooses. It keeps what it
// drew.
class SkyView : public QGLWidget {
public:
    explicit SkyView(Preferences* preferences) : skybox(this, preferences) {
        setFixedSize(kSize, kSize);
    }

    void paintGL() override {
        glViewport(0, 0, kSize, kSize);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, farPlane);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        turn();
        skybox.renderGL();
        glFinish();
        QImage image(kSize, kSize, QImage::Format_RGBA8888);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        frame = image.mirrored();
    }

    Skybox skybox;
    double farPlane = 2000;
    std::function<void()> turn = [] {};
    QImage frame;
};

// The cube's pictures in a folder of the user's own: each side's picture
// has four quarters of colours of their own, so what the view shows tells
// the side and its orientation.
QColor quarterColor(int side, int quarter) {
    return QColor(20 + 40 * side, 30 + 60 * quarter, 128);
}

enum Quarter { TopLeft, TopRight, BottomLeft, BottomRight };

class SkyboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        initializeResources();

        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("sky"))));
        const char* files[] = {"front.png", "left.png", "back.png",
                               "right.png", "top.png",  "bottom.png"};
        for (int side = 0; side < 6; ++side) {
            QImage picture(64, 64, QImage::Format_RGB32);
            for (int quarter = 0; quarter < 4; ++quarter) {
                const int x = quarter % 2 * 32, y = quarter / 2 * 32;
                for (int row = y; row < y + 32; ++row) {
                    for (int column = x; column < x + 32; ++column) {
                        picture.setPixelColor(column, row, quarterColor(side, quarter));
                    }
                }
            }
            ASSERT_TRUE(picture.save(home.filePath(QStringLiteral("sky/") + files[side])));
        }
        preferences.settings()->setValue(QStringLiteral("Graphics/skyboxCustomPath"),
                                         home.filePath(QStringLiteral("sky")));
        preferences.setSkyboxSource(Preferences::Graphics::SkyboxCustom);

        hidden = std::make_unique<QGLWidget>();
        ASSERT_TRUE(hidden->isValid());
        view = std::make_unique<SkyView>(&preferences);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    const QImage& draw(std::function<void()> turn) {
        view->turn = std::move(turn);
        view->updateGL();
        return view->frame;
    }

    // The colours at the middle of the four quarters of the frame, in the
    // order top left, top right, bottom left, bottom right.
    static std::vector<QColor> quarters(const QImage& frame) {
        return {frame.pixelColor(kSize / 4, kSize / 4), frame.pixelColor(3 * kSize / 4, kSize / 4),
                frame.pixelColor(kSize / 4, 3 * kSize / 4),
                frame.pixelColor(3 * kSize / 4, 3 * kSize / 4)};
    }

    static std::string name(const QColor& c) {
        return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
               std::to_string(c.blue());
    }

    apptest::ProgramHome home;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    std::unique_ptr<QGLWidget> hidden;
    std::unique_ptr<SkyView> view;
};

TEST_F(SkyboxTest, EachSideShowsItsPictureUprightAroundTheViewer) {
    struct Case {
        const char* looking;
        std::function<void()> turn;
        int side;
        Quarter shown[4];  // the picture's quarter at each quarter of the view
    };
    auto level = [](float degrees) {
        return [degrees] {
            glRotatef(-90, 1, 0, 0);  // look along +y with +z up
            glRotatef(degrees, 0, 0, 1);
        };
    };
    const Case cases[] = {
        {"along +y", level(0), 0, {TopLeft, TopRight, BottomLeft, BottomRight}},
        {"along -x", level(270), 1, {TopLeft, TopRight, BottomLeft, BottomRight}},
        {"along -y", level(180), 2, {TopLeft, TopRight, BottomLeft, BottomRight}},
        {"along +x", level(90), 3, {TopLeft, TopRight, BottomLeft, BottomRight}},
        // up, with +y at the top of the view and +x at the right
        {"up", [] { glRotatef(180, 1, 0, 0); }, 4, {TopLeft, TopRight, BottomLeft, BottomRight}},
        // down, with +y at the top of the view and +x at the right: the
        // bottom picture lies turned by half a turn
        {"down", [] {}, 5, {BottomRight, BottomLeft, TopRight, TopLeft}},
    };
    for (const Case& c : cases) {
        const std::vector<QColor> seen = quarters(draw(c.turn));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(name(seen[i]), name(quarterColor(c.side, c.shown[i])))
                << "looking " << c.looking << ", quarter " << i;
        }
    }
}

TEST_F(SkyboxTest, TheFacesLieAtTwiceTheScaleSetting) {
    struct Case {
        int scale;  // 0: not set
        double farPlane;
        bool seen;
    };
    const Case cases[] = {
        {0, 399, false},
        {0, 401, true},
        {100, 199, false},
        {100, 201, true},
    };
    for (const Case& c : cases) {
        if (c.scale) {
            preferences.settings()->setValue(QStringLiteral("skyBoxScale"), c.scale);
        }
        view->farPlane = c.farPlane;
        // looking along +y, the middle of the front face is the nearest point
        const QImage& frame = draw([] { glRotatef(-90, 1, 0, 0); });
        const QColor middle = frame.pixelColor(kSize / 2, kSize / 2);
        EXPECT_EQ(middle != kClear, c.seen) << "scale " << c.scale << ", far " << c.farPlane;
    }
}

TEST_F(SkyboxTest, LoadsItsPicturesOnceAndAgainAfterTheChoiceChanged) {
    // a sky box that never drew has nothing to drop
    Skybox idle(view.get(), &preferences);
    QSignalSpy idleRedraw(&idle, &Skybox::requestRedraw);
    idle.resetTexture();
    EXPECT_EQ(idleRedraw.count(), 0);

    auto front = [] { glRotatef(-90, 1, 0, 0); };
    draw(front);
    QSignalSpy redraw(&view->skybox, &Skybox::requestRedraw);
    testsupport::LogCapture log;
    // choosing the same source again still drops the pictures once
    preferences.setSkyboxSource(Preferences::Graphics::SkyboxCustom);
    EXPECT_EQ(redraw.count(), 1);
    EXPECT_TRUE(log.messagesContaining("Loading skybox textures").empty());
    draw(front);
    draw(front);
    draw(front);
    EXPECT_EQ(log.messagesContaining("Loading skybox textures").size(), 1u);
    EXPECT_EQ(redraw.count(), 1);
    EXPECT_EQ(name(view->frame.pixelColor(kSize / 4, kSize / 4)), name(quarterColor(0, TopLeft)));

    preferences.setSkyboxSource(Preferences::Graphics::SkyboxSubtle);
    EXPECT_EQ(redraw.count(), 2);
    draw(front);
    EXPECT_EQ(log.messagesContaining("Loading skybox textures").size(), 2u);
    // the built-in picture now: no quarter colour of the user's pictures
    const QColor shown = view->frame.pixelColor(kSize / 4, kSize / 4);
    for (int side = 0; side < 6; ++side) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            EXPECT_NE(name(shown), name(quarterColor(side, quarter)));
        }
    }
    EXPECT_NE(shown, kClear);
    for (const testsupport::LogEntry& entry : log.entries()) {
        if (entry.message == "Loading skybox textures") {
            EXPECT_EQ(entry.severity, brindlex::Log::INFO);
        }
    }
}

}  // namespace
