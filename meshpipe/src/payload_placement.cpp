// The placement of build items and components on the build plate.
#include <charconv>
#include <cmath>
#include <cstring>

#include <zaziv/construction.h>

#include "filtertypes.h"
#include "om_convertor.h"
#include "payload_parser.h"
#include "trace.h"
#include "xml_stream_reader.h"

namespace MS3DPrintDriver_Render_Filter {

namespace {

bool isSetting(const Json::Value& settings, const char* key, const char* value) {
    if (!settings.isObject()) return false;
    const Json::Value& found = settings[key];
    return found.isString() && found.asString() == value;
}

struct BuildVolume {
    float halfWidth, halfDepth, height;
};

// Centred on the plate in x and y, from the plate upwards; a raft takes
// room at every side and on top.
BuildVolume buildVolume(const Json::Value& settings) {
    return isSetting(settings, kSettingRaft, kRaftIncluded) ? BuildVolume{138.5f, 71.0f, 153.0f}
                                                            : BuildVolume{142.5f, 75.0f, 155.0f};
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The leading floating-point number of [begin, end), else 0.
double leadingNumber(const char* begin, const char* end) {
    if (begin != end && *begin == '+') ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() ? value : 0.0;
}

}  // namespace

void PayloadParser::place(XmlStreamReader& reader, bool component, const Json::Value& settings) {
    uint32_t objectId = 0;
    hasTransform_ = false;
    transformText_.clear();
    reader.forEachAttribute([&](const char* localName, const char* prefix, const char* value) {
        if (prefix) return;
        if (std::strcmp(localName, "objectid") == 0) {
            objectId = 0;
            // Same reading as every integer of the model.
            const char* end = value + std::strlen(value);
            const auto result = std::from_chars(value, end, objectId);
            if (result.ec == std::errc::result_out_of_range) {
                MESHPIPE_THROW(E_MODEL_UNSUPPORTED_CONTENT);
            }
            if (result.ec != std::errc()) objectId = 0;
        } else if (std::strcmp(localName, "transform") == 0) {
            hasTransform_ = true;
            transformText_.assign(value);
        }
    });
    auto found = meshes_.find(objectId);
    if (found == meshes_.end()) {
        // A build item may name an object made of components; a component
        // must name a mesh.
        if (component) MESHPIPE_THROW(E_INVALIDARG);
        return;
    }
    std::shared_ptr<LibZaziv::Mesh>& mesh = found->second;
    if (mesh->triangles().empty()) {
        static const std::vector<LibZaziv::Vertex> kNoVertices;
        static const std::vector<LibZaziv::IndexedTriangle> kNoTriangles;
        auto vertices = vertices_.find(objectId);
        auto triangles = triangles_.find(objectId);
        // A coordinate that is no finite number lies nowhere on the plate
        // (and the mesh's box would not show it).
        if (vertices != vertices_.end()) {
            for (const LibZaziv::Vertex& vertex : vertices->second) {
                if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) ||
                    !std::isfinite(vertex.z)) {
                    MESHPIPE_THROW(E_MODEL_OUTSIDE_BUILD_VOLUME);
                }
            }
        }
        // Throws the thing library's MeshError for an index past the
        // object's vertices.
        fillMesh(*mesh, vertices != vertices_.end() ? vertices->second : kNoVertices,
                 triangles != triangles_.end() ? triangles->second : kNoTriangles, mesh->name());
        mesh = LibZaziv::Mesh::moveToMeshCache(mesh);
    }
    LibZaziv::Transform transform = readTransform(settings);
    Eigen::AlignedBox3f box;
    if (!fitAndDrop(transform, mesh, settings, box)) MESHPIPE_THROW(E_MODEL_OUTSIDE_BUILD_VOLUME);
    instances_.emplace_back(mesh, transform, LibZaziv::Construction(kConstructionName));
    unionBox_.extend(box);
}

LibZaziv::Transform PayloadParser::readTransform(const Json::Value& settings) {
    const BuildVolume volume = buildVolume(settings);
    const float ox = -volume.halfWidth;
    const float oy = -volume.halfDepth;
    if (!hasTransform_) {
        return LibZaziv::Transform(Eigen::Vector3f(ox, oy, 0.0f), Eigen::Quaternionf::Identity(),
                                   Eigen::Vector3f::Ones());
    }
    // m00 m01 m02 m10 m11 m12 m20 m21 m22 m30 m31 m32, separated by white
    // space; a shorter list cannot make a placement.
    double m[12];
    int count = 0;
    const char* at = transformText_.c_str();
    const char* end = at + transformText_.size();
    while (count < 12) {
        while (at != end && isSpace(*at)) ++at;
        if (at == end) break;
        const char* pieceEnd = at;
        while (pieceEnd != end && !isSpace(*pieceEnd)) ++pieceEnd;
        m[count++] = leadingNumber(at, pieceEnd);
        at = pieceEnd;
    }
    if (count < 12) MESHPIPE_THROW(E_INVALIDARG);
    Eigen::Matrix4f matrix;
    matrix << static_cast<float>(m[0]), static_cast<float>(m[3]), static_cast<float>(m[6]),
        static_cast<float>(m[9] + ox),  //
        static_cast<float>(m[1]), static_cast<float>(m[4]), static_cast<float>(m[7]),
        static_cast<float>(m[10] + oy),  //
        static_cast<float>(m[2]), static_cast<float>(m[5]), static_cast<float>(m[8]),
        static_cast<float>(m[11]),  //
        0.0f, 0.0f, 0.0f, 1.0f;
    return LibZaziv::Transform(matrix);
}

bool PayloadParser::fitAndDrop(LibZaziv::Transform& transform,
                               const std::shared_ptr<LibZaziv::Mesh>& mesh,
                               const Json::Value& settings, Eigen::AlignedBox3f& box) {
    const BuildVolume volume = buildVolume(settings);
    box = mesh->nonLocalAabb(transform.asAffine3f().matrix());
    if (!box.min().allFinite() || !box.max().allFinite()) return false;
    const float dz = -box.min().z();
    for (int i = 0; i < 8; ++i) {
        const Eigen::Vector3f corner = box.corner(static_cast<Eigen::AlignedBox3f::CornerType>(i));
        // Written so that a NaN coordinate fails as well: it lies in no range.
        const bool inside = corner.x() >= -volume.halfWidth && corner.x() <= volume.halfWidth &&
                            corner.y() >= -volume.halfDepth && corner.y() <= volume.halfDepth &&
                            corner.z() + dz <= volume.height;
        if (!inside) return false;
    }
    transform.translation.z() += dz;
    return true;
}

void PayloadParser::centre(LibZaziv::Zaziv& zaziv, const Json::Value& settings) {
    if (instances_.empty()) MESHPIPE_THROW(E_UNEXPECTED);
    const float cx = -(unionBox_.max().x() + unionBox_.min().x()) / 2.0f;
    const float cy = -(unionBox_.max().y() + unionBox_.min().y()) / 2.0f;
    const bool keep = isSetting(settings, kSettingAutoCentering, kAutoCenterNo);
    for (const LibZaziv::Instance& instance : instances_) {
        if (keep) {
            zaziv.addInstance(instance);
            continue;
        }
        const LibZaziv::Transform& old = instance.transform();
        const LibZaziv::Transform moved(old.translation + Eigen::Vector3f(cx, cy, 0.0f),
                                        old.rotation, old.scale);
        zaziv.addInstance(LibZaziv::Instance(instance.mesh(), moved, instance.construction()));
    }
    instances_.clear();
}

}  // namespace MS3DPrintDriver_Render_Filter
