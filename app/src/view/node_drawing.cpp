// The drawing of the scene's nodes in the editor view's OpenGL context: the
// tree node's transform pass and the mesh node's shared vertex buffers with
// its extruder colour and selection outline. The node types themselves stay
// free of GL; what they draw with lives here, beside the buffer cache.
#include "model/machine_selection.h"
#include "model/mesh_node.h"
#include "model/scene_node.h"
#include "view/mesh_buffer_cache.h"
#include "view/mesh_buffers.h"

#include <QColor>

#include <GL/gl.h>

#include <algorithm>

namespace {

const QColor kNoMachineColor(200, 200, 200);

}  // namespace

void SceneNode::renderGL() {
    glPushMatrix();
    glMultMatrixf(transform_.asAffine3f().matrix().data());
    for (SceneNode* child : children_) child->renderGL();
    glPopMatrix();
}

unsigned int MeshNode::displayList() const { return buffers_ ? buffers_->buffer() : 0; }

void MeshNode::drawMesh() {
    // Buffers of another context group (a group that went) are no use here.
    if (buffers_ && !buffers_->drawableHere()) buffers_.reset();
    if (!buffers_ && mesh_) buffers_ = MeshBufferCache::acquire(mesh_);
    if (buffers_) buffers_->draw();
}

void MeshNode::renderGL() {
    MeshBufferCache::deletePending();
    const bool selected = selectedOrAncestorSelected();
    const bool highlighted = selected || hoveredOrAncestorHovered();

    glPushMatrix();
    glMultMatrixf(transform().asAffine3f().matrix().data());

    if (highlighted) {
        // Mark the object's own pixels, so that the outline drawn below
        // shows only around it.
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, 1);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    }

    const QColor color =
        machineSelection_ ? machineSelection_->extruderColor(toolhead()) : kNoMachineColor;
    GLdouble rgba[4] = {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
    if (highlighted) {
        for (int i = 0; i < 3; ++i) rgba[i] = std::min(rgba[i] * 1.3, 1.0);
    }
    glColor4dv(rgba);
    drawMesh();

    if (highlighted) {
        glDisable(GL_LINE_SMOOTH);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        if (selected) {
            glColor3ub(253, 214, 0);
        } else {
            glColor3ub(217, 158, 0);
        }
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT, GL_LINE);
        glLineWidth(5.0f);
        drawMesh();
        glLineWidth(1.0f);
        glPolygonMode(GL_FRONT, GL_FILL);
        glEnable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
    }
    glPopMatrix();
}

