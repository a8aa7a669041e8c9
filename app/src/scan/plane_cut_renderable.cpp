/*
 * Draws a flat disk facing up the z axis at an adjustable height.
 */
#include "scan/plane_cut_renderable.h"

#include <viewkit/gl_util.h>

#include <GL/gl.h>

namespace Scan {

namespace {
constexpr int kDiskSegments = 64;
}

PlaneCutRenderable::PlaneCutRenderable(float radius) : radius_(radius) {}

float PlaneCutRenderable::radius() const { return radius_; }

float PlaneCutRenderable::height() const { return height_; }

void PlaneCutRenderable::setHeight(float height) { height_ = height; }

void PlaneCutRenderable::render() {
    // The matrix is saved so that the shift to height_ does not move what is drawn later; the
    // colour and normal set below are not restored.
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, height_);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glNormal3f(0.0f, 0.0f, 1.0f);
    Vantrell::glDrawDiskXY(radius_, radius_, kDiskSegments);
    glPopMatrix();
}

}  // namespace Scan
