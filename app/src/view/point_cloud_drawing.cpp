// The drawing of the point-cloud node in the editor view's OpenGL context;
// the node itself stays free of GL, like the other nodes (node_drawing.cpp).
#include "model/point_cloud_node.h"
#include "view/mesh_buffer_cache.h"
#include "view/point_cloud_buffer.h"

#include <GL/gl.h>

void PointCloudNode::renderGL() {
    MeshBufferCache::deletePending();
    // A buffer of another context group (a group that went) is no use here.
    if (buffer_ && !buffer_->drawableHere()) {
        buffer_.reset();
        replaced_ = true;
    }
    if (!buffer_ && !points_->empty()) buffer_.reset(PointCloudBuffer::create());
    if (buffer_) {
        buffer_->update(points_->data(), points_->size(), replaced_);
        replaced_ = false;
    }

    glPushMatrix();
    glMultMatrixf(transform().asAffine3f().matrix().data());
    if (buffer_ && buffer_->pointCount() > 0) {
        // The points are opaque and their normals of unit length: blending
        // and normalising them would only cost time.
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_BLEND);
        glDisable(GL_NORMALIZE);
        glPointSize(3.0f);
        glColor3f(0.75f, 0.7f, 0.7f);
        buffer_->draw();
        glPointSize(1.0f);
        glPopAttrib();
    }
    for (SceneNode* child : children()) child->renderGL();
    glPopMatrix();
}
