#pragma once

#include <qopengl.h>
#include <QColor>
#include <QVector3D>
#include <string>
#include <vector>

#include "viewkit/bounding_box.h"

class QGLFormat;

// Small helpers for the fixed-function OpenGL pipeline. The drawing
// functions need a current context; the point generators do not.
namespace Vantrell {

void glVertex3f(const QVector3D& p);
void glColor4f(const QColor& c);
void glDrawLineLoop(const std::vector<QVector3D>& points);
// The twelve edges of the box as GL_LINES, each edge once.
void glDrawBoundingBox(const BoundingBox& box);
// A filled ellipse around the origin in the plane z = 0, as a triangle fan
// wound clockwise seen from +z. Nothing is drawn for fewer than 1 segment.
void glDrawDiskXY(float rx, float ry, int segments);

// count points on a circle parallel to the xy plane, clockwise seen from +z,
// the first on the +x side. count <= 0 gives none.
std::vector<QVector3D> circlePointsXY(const QVector3D& centre, float radius, int count);
// The vertices glDrawDiskXY sends: the centre, then segments + 1 rim points
// of which the first and the last coincide.
std::vector<QVector3D> diskPointsXY(float rx, float ry, int segments);
// The 24 end points of the twelve edges of a box, two per edge.
std::vector<QVector3D> boundingBoxEdges(const BoundingBox& box);

// "glGetError: <code> (<name>)".
std::string glErrorDescription(GLenum code);
// Takes every pending OpenGL error and logs it as an error entry with the
// given call site. Returns how many there were.
int logGLErrors(const char* file, const char* function, unsigned int line);

// Logs every property of the format as one info entry.
void logQGLFormat(const QGLFormat& format);

}  // namespace Vantrell

// Drains and logs the pending OpenGL errors after a drawing step.
#define VANTRELL_LOG_GL_ERRORS() \
    ::Vantrell::logGLErrors(__FILE__, __PRETTY_FUNCTION__, static_cast<unsigned int>(__LINE__))
