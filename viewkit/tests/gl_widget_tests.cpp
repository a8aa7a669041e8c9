/*
 * Checks a graphics view that draws through a QGLWidget as its viewport, from construction through
 * the first show to a later resize. The steps depend on each other: the sharing checks need the
 * hidden context made first, and the size checks need the window exposed. The log capture starts
 * before the first GL object, so the message counts at the end cover the whole run.
 */
#include <gtest/gtest.h>

#include <QGLWidget>
#include <QTest>

#include "test_support.h"

#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include "viewkit/gl_widget.h"
#include "viewkit/view_model.h"

using Vantrell::Ground;

namespace {

TEST(GLWidgetTest, SharesTheHiddenContextAndFollowsItsViewport) {
    testsupport::LogCapture log;
    QGLWidget hidden;  // the program's one hidden context
    ASSERT_TRUE(hidden.isValid());

    Vantrell::GLWidget widget(hidden, Ground::Circle, Ground::CoarseGrid | Ground::MachineBounds);
    EXPECT_EQ(widget.platformShape(), Ground::Circle);
    EXPECT_EQ(widget.groundFlags(), Ground::CoarseGrid | Ground::MachineBounds);
    EXPECT_EQ(widget.viewport(), &widget.qglWidget());
    EXPECT_FALSE(widget.acceptDrops());
    EXPECT_EQ(widget.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(widget.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(widget.viewportUpdateMode(), QGraphicsView::FullViewportUpdate);

    widget.resize(640, 480);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    EXPECT_TRUE(widget.qglWidget().isValid());
    EXPECT_TRUE(widget.qglWidget().isSharing());
    EXPECT_TRUE(QGLContext::areSharing(widget.qglWidget().context(), hidden.context()));
    EXPECT_EQ(widget.viewModel().viewport(), QRect(0, 0, 640, 480));
    EXPECT_EQ(widget.sceneRect(), QRectF(0, 0, 640, 480));
    EXPECT_FLOAT_EQ(widget.viewModel().aspect(), 640.0f / 480.0f);

    widget.resize(300, 200);
    // The new size may arrive with a later event, so the viewport is polled instead of read
    // straight after resize().
    EXPECT_TRUE(testsupport::qt::waitUntil(
        [&] { return widget.viewModel().viewport() == QRect(0, 0, 300, 200); }));
    EXPECT_EQ(widget.sceneRect(), QRectF(0, 0, 300, 200));

    // This shorter pattern also catches reports with other values, so a second report, for
    // instance after the resize, would raise the count to 2.
    EXPECT_EQ(log.messagesContaining("QGLWidget: isValid=").size(), 1u);
    EXPECT_EQ(log.messagesContaining("QGLWidget: isValid=1, isSharing=1").size(), 1u);
    EXPECT_EQ(log.messagesContaining("QGLFormat: accum=").size(), 1u);
}

}  // namespace
