// The drawing of the scene's nodes in the editor view's OpenGL context: the
// tree node's transform pass and the mesh node's shared display list with
// its extruder colour and selection outline. The node types themselves stay
// free of GL; what they draw with lives here, beside the display-list cache.
#include "model/machine_selection.h"
#include "model/mesh_node.h"
#include "model/scene_node.h"
#include "view/display_list_cache.h"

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

MeshNode::~MeshNode() {
    if (displayList_ != 0) DisplayListCache::release(mesh_.get());
}

void MeshNode::callList() {
    if (displayList_ == 0 && mesh_) displayList_ = DisplayListCache::acquire(mesh_);
    if (displayList_ != 0) glCallList(displayList_);
}

void MeshNode::renderGL() {
    DisplayListCache::deletePending();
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
    callList();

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
        callList();
        glLineWidth(1.0f);
        glPolygonMode(GL_FRONT, GL_FILL);
        glEnable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
    }
    glPopMatrix();
}

