#pragma once

#include <memory>
#include <string>
#include <vector>

#include <zaziv/indexed_triangle.h>
#include <zaziv/mesh.h>
#include <zaziv/vertex.h>

#include <winlayer/print_pipeline.h>
#include <winlayer/stream.h>

namespace MS3DPrintDriver_Render_Filter {

// All bytes of a read stream in a memory stream positioned at its start (a
// new reference). Throws hr_error: 0x80070216 for a stream past 4 GiB, and
// the code of a failing call.
IStream* copyStreamToMemory(IPrintReadStream* stream);

// Fills an empty mesh with the triangles of an indexed list, in their order,
// each with its face normal, and gives it its bounding box and `name`. Only
// the triangle list the thing archive is written from is made: a job's mesh
// is written once and never edited, so no connected parts are worked out.
// Throws LibZaziv::MeshError for an index past the vertices.
void fillMesh(LibZaziv::Mesh& mesh, const std::vector<LibZaziv::Vertex>& vertices,
              const std::vector<LibZaziv::IndexedTriangle>& triangles, const std::string& name);

}  // namespace MS3DPrintDriver_Render_Filter
