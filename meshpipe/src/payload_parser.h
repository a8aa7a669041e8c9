#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>
#include <zaziv/indexed_triangle.h>
#include <zaziv/instance.h>
#include <zaziv/mesh.h>
#include <zaziv/transform.h>
#include <zaziv/vertex.h>
#include <zaziv/zaziv.h>
#include <Eigen/Geometry>

#include <winlayer/stream.h>

namespace MS3DPrintDriver_Render_Filter {

class XmlStreamReader;

// Reads the model part of a print job (objects of one mesh each, components
// and build items), places every build item and component on the build
// plate and hands the placed instances to the filter's thing. Throws
// hr_error on every rejection.
class PayloadParser {
public:
    PayloadParser();
    ~PayloadParser();

    // Reads the whole document, then centres the placed instances (unless
    // the settings say "vwk3d:AutoCenterNo") and appends them to `zaziv`.
    void parse(IStream* stream, LibZaziv::Zaziv& zaziv, const Json::Value& settings);

    // The current element's transform ("transform", twelve numbers of a 3x4
    // matrix for row vectors, in millimetres), moved by the plate's corner.
    LibZaziv::Transform readTransform(const Json::Value& settings);
    // True when the mesh under the transform fits the build volume; the
    // transform then has the mesh resting on the plate and `box` holds the
    // mesh's box under the transform as given.
    bool fitAndDrop(LibZaziv::Transform& transform, const std::shared_ptr<LibZaziv::Mesh>& mesh,
                    const Json::Value& settings, Eigen::AlignedBox3f& box);

    // Sets the unit from the model's "unit" value; an unknown value changes
    // nothing.
    void setUnit(const std::string& unit);

private:
    void startElement(XmlStreamReader& reader, const Json::Value& settings);
    void readModel(XmlStreamReader& reader);
    void readObject(XmlStreamReader& reader);
    void readMesh();
    void readVertex(XmlStreamReader& reader);
    void readTriangle(XmlStreamReader& reader);
    void place(XmlStreamReader& reader, bool component, const Json::Value& settings);
    void requireParent(const char* parent) const;
    void push(const char* name);
    void centre(LibZaziv::Zaziv& zaziv, const Json::Value& settings);

    uint32_t currentObjectId_ = 0;
    std::map<uint32_t, std::vector<LibZaziv::Vertex>> vertices_;
    std::map<uint32_t, std::shared_ptr<LibZaziv::Mesh>> meshes_;
    LibZaziv::Zaziv::InstanceList instances_;
    Eigen::AlignedBox3f unionBox_;
    std::map<uint32_t, std::vector<LibZaziv::IndexedTriangle>> triangles_;
    std::deque<std::string> elements_;
    // The unit's code (0 until one is accepted) and its factor to millimetres.
    int32_t unit_ = 0;
    double unitFactor_ = 1.0;

    // The current element's transform text, kept while its attributes are
    // read.
    std::string transformText_;
    bool hasTransform_ = false;
};

}  // namespace MS3DPrintDriver_Render_Filter
