#pragma once

#include "model/scene_node.h"

#include <memory>

class MachineSelection;
class MeshBuffers;

namespace LibZaziv {
class Mesh;
}

// The scene node that carries geometry: one shared mesh, drawn from the
// process-wide vertex buffers of that mesh (view/mesh_buffer_cache.h) in the
// colour of the extruder that prints it, outlined when selected or hovered.
// Children of a mesh node are not drawn. The mesh is never changed by the
// node; edits change only the transform and toolhead.
class MeshNode : public SceneNode {
public:
    // Named after the mesh. The machine selection (may be null, then the node
    // is grey) gives the extruder colours. Nothing is uploaded before the
    // first draw.
    MeshNode(std::shared_ptr<LibZaziv::Mesh> mesh, MachineSelection* machineSelection);
    ~MeshNode() override;

    void renderGL() override;
    bool hasMesh() const override;
    QVector3D center() const override;
    Vantrell::BoundingBox localBounds() const override;
    // Kept while the transform and mesh stay the same: it is asked on every
    // repaint of the hierarchy view and by every check and layout.
    Vantrell::BoundingBox minimalBounds() const override;
    // Turns the node so that the face of its convex hull nearest to facing
    // down rests on the plate, about its centre, then drops it onto z = 0.
    void layFlat() override;
    // Shares the mesh and machine selection, and takes over the mesh's
    // buffers when this node holds them: an undo or redo, which puts copies
    // in place of the nodes, uploads nothing again.
    SceneNode* clone() const override;

    std::shared_ptr<LibZaziv::Mesh> mesh() const { return mesh_; }
    MachineSelection* machineSelection() const { return machineSelection_; }
    void setMachineSelection(MachineSelection* selection) { machineSelection_ = selection; }
    // The OpenGL name of what the node draws its mesh from (the mesh's vertex
    // buffer, compiled once for every node and window that shows the mesh):
    // 0 until the node, or the node it was copied from, is first drawn.
    unsigned int displayList() const;

private:
    MeshNode(const MeshNode& other);

    void drawMesh();

    std::shared_ptr<LibZaziv::Mesh> mesh_;
    MachineSelection* machineSelection_;
    std::shared_ptr<const MeshBuffers> buffers_;

    // The mesh's share of minimalBounds, for the transform it was made for.
    mutable LibZaziv::Transform boundsTransform_;
    mutable Vantrell::BoundingBox meshBounds_;
    mutable bool boundsValid_ = false;
};
