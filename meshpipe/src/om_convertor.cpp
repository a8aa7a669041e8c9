/*
 * Turns print data into forms the later steps can use: a read-only print stream becomes a seekable
 * memory stream, and indexed triangles become mesh triangles with computed normals. The two
 * functions are independent and report failure by throwing.
 */
#include "om_convertor.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <cmath>

#include <zaziv/mesh_error.h>
#include <zaziv/triangle.h>

#include "filtertypes.h"
#include "safe_hglobal.h"
#include "trace.h"

namespace MS3DPrintDriver_Render_Filter {

// The caller owns the returned stream and has to release it.
IStream* copyStreamToMemory(IPrintReadStream* stream) {
    if (!stream) MESHPIPE_THROW(E_POINTER);
    ULONGLONG end = 0;
    MESHPIPE_THROW_IF_FAILED(stream->Seek(0, STREAM_SEEK_END, &end));
    // ReadBytes counts in 32 bits, so a longer stream is refused before the size is narrowed.
    if (end > std::numeric_limits<uint32_t>::max()) MESHPIPE_THROW(E_ARITHMETIC_OVERFLOW);
    const ULONG size = static_cast<ULONG>(end);
    MESHPIPE_THROW_IF_FAILED(stream->Seek(0, STREAM_SEEK_SET, nullptr));
    SafeHGlobal block(size);
    char* bytes = static_cast<char*>(block.lock());
    ULONG done = 0;
    for (;;) {
        ULONG read = 0;
        BOOL endOfFile = FALSE;
        const HRESULT hr = stream->ReadBytes(bytes + done, size - done, &read, &endOfFile);
        if (FAILED(hr)) {
            block.unlock();
            MESHPIPE_THROW(hr);
        }
        // The clamp keeps `done` within `size`, so neither the next read nor the final memset can
        // run past the block.
        done += std::min(read, size - done);
        if (endOfFile || read == 0) break;
    }
    // A stream shorter than it said leaves no stale memory behind its end.
    std::memset(bytes + done, 0, size - done);
    block.unlock();
    IStream* memory = block.toStream();
    const HRESULT hr = memory->Seek(0, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) {
        memory->Release();
        MESHPIPE_THROW(hr);
    }
    return memory;
}

void fillMesh(LibZaziv::Mesh& mesh, const std::vector<LibZaziv::Vertex>& vertices,
              const std::vector<LibZaziv::IndexedTriangle>& triangles, const std::string& name) {
    for (const LibZaziv::IndexedTriangle& indexed : triangles) {
        LibZaziv::Triangle triangle;
        for (int k = 0; k < 3; ++k) {
            // Checked before the lookup: with 4 vertices, index 3 is the last one accepted.
            if (indexed.indices[k] >= vertices.size()) {
                throw LibZaziv::MeshError(LibZaziv::MeshError::kInvalidVertexIndex);
            }
            triangle.vertices[k] = vertices[indexed.indices[k]];
        }
        const LibZaziv::Vertex& a = triangle.vertices[0];
        const LibZaziv::Vertex& b = triangle.vertices[1];
        const LibZaziv::Vertex& c = triangle.vertices[2];
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        // The cross product of two edges gives the normal, so vertex order sets its direction:
        // (0,0,0), (1,0,0), (0,1,0) yields (0,0,1).
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A triangle without area has length 0 and keeps a zero normal instead of dividing by
        // zero.
        if (length > 0) nx /= length, ny /= length, nz /= length;
        triangle.normal[0] = static_cast<float>(nx);
        triangle.normal[1] = static_cast<float>(ny);
        triangle.normal[2] = static_cast<float>(nz);
        mesh.addTriangle(triangle);
    }
    mesh.updateAabb();
    mesh.setName(name);
}

}  // namespace MS3DPrintDriver_Render_Filter
