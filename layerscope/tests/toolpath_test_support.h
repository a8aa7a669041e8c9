#pragma once

// Sample G-code and frame grabbing for the tests of the toolpath view and of
// the preview dialog that shows it.

#include <QColor>
#include <QGLWidget>
#include <QImage>
#include <QRect>
#include <QVector3D>
#include <cstdio>
#include <string>

#include "layerscope/toolpath_gl_widget.h"
#include "viewkit/view_model.h"

namespace toolpath_test {

// A 40 x 30 mm frame with a cross inside, centred on the origin, `layers`
// layers of 0.25 mm. T1 prints from layer `firstT1Layer` on (never when
// negative); every layer starts with a travel and a lift.
inline std::string framesGcode(int layers, int firstT1Layer = -1) {
    std::string text = "; frames\nG21\nG90\nM83\nT0\n";
    char line[128];
    for (int l = 0; l < layers; ++l) {
        const double z = 0.25 * (l + 1);
        if (l == firstT1Layer) text += "T1\n";
        std::snprintf(line, sizeof line, ";LAYER:%d\nG1 Z%.2f\nG0 X-20 Y-15\nG1 Z%.2f\n", l,
                      z + 0.5, z);
        text += line;
        text += "G1 X20 Y-15 E1.2\nG1 X20 Y15 E0.9\nG1 X-20 Y15 E1.2\nG1 X-20 Y-15 E0.9\n";
        text += "G1 E-1\nG0 X-20 Y0\nG1 E1\nG1 X20 Y0 E1.2\nG0 X0 Y-15\nG1 X0 Y15 E0.9\n";
    }
    return text;
}

// What the view shows now: drawn at once, then read from its frame buffer.
inline QImage grabFrame(layerscope::ToolpathGLWidget& widget) {
    widget.viewport()->repaint();
    return widget.qglWidget().grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
}

inline bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The pixels of the colour, and the rectangle around them.
struct ColorPixels {
    int count = 0;
    QRect bounds;
};

inline ColorPixels findColor(const QImage& frame, const QColor& color, int tolerance = 2) {
    ColorPixels found;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (!near(frame.pixelColor(x, y), color, tolerance)) continue;
            ++found.count;
            found.bounds |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// Where the plate (the floor of the build volume) lies in the frame.
inline QRect plateOnScreen(layerscope::ToolpathGLWidget& widget) {
    const Vantrell::BoundingBox& box = widget.buildVolume();
    const Vantrell::ViewModel& view = widget.viewModel();
    QRectF area;
    for (float x : {box.min().x(), box.max().x()}) {
        for (float y : {box.min().y(), box.max().y()}) {
            const QPointF s = view.worldToScreenFlipped(QVector3D(x, y, box.min().z()));
            area |= QRectF(s, QSizeF(1, 1));
        }
    }
    return area.toAlignedRect();
}

}  // namespace toolpath_test
