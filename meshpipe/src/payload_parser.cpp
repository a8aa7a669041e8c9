/*
 * Walks the XML of a model part once and turns it into placed meshes. parse pulls nodes from the
 * reader, startElement acts on the element's name, and elements_ holds the open elements so that a
 * parent can be checked. Vertices, triangles and meshes are gathered under currentObjectId_, so an
 * object must open before its mesh data. place fills a mesh when a component or item names it, and
 * centre hands on the instances after the last node. The maps, unit_ and unionBox_ are not reset
 * by parse, so a parser serves one document.
 */
#include "payload_parser.h"

#include <cfloat>
#include <charconv>
#include <cstring>
#include <limits>

#include "filtertypes.h"
#include "trace.h"
#include "xml_stream_reader.h"

namespace MS3DPrintDriver_Render_Filter {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The leading decimal digits as an unsigned 32-bit number: 0 for empty or
// non-numeric text; a number past 32 bits is refused rather than wrapped.
uint32_t readUnsigned(const char* text) {
    // from_chars skips no white space and takes no sign here, so " 7", "+7" and "-7" give 0, while
    // "12abc" gives 12.
    uint32_t value = 0;
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    if (result.ec == std::errc::result_out_of_range) MESHPIPE_THROW(E_MODEL_UNSUPPORTED_CONTENT);
    if (result.ec != std::errc() || (text != end && (*text < '0' || *text > '9'))) return 0;
    return value;
}

// The leading floating-point number of a piece of text (after white space
// and an optional '+'), else 0.
double readNumber(const char* text, const char* end) {
    while (text != end && isSpace(*text)) ++text;
    if (text != end && *text == '+') ++text;
    double value = 0;
    const auto result = std::from_chars(text, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond double's range: an infinite (or zero) coordinate, which the
        // build-volume test then refuses.
        const bool negative = text != end && *text == '-';
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    return result.ec == std::errc() ? value : 0.0;
}

double readNumber(const char* text) { return readNumber(text, text + std::strlen(text)); }

}  // namespace

// An empty box has its minimum above its maximum, so the first extend in place takes over that
// instance's box unchanged.
PayloadParser::PayloadParser() { unionBox_.setEmpty(); }

PayloadParser::~PayloadParser() = default;

void PayloadParser::setUnit(const std::string& unit) {
    static const struct {
        const char* name;
        double factor;
        int32_t code;
    } kUnits[] = {{"micron", 0.001, 1}, {"millimeter", 1.0, 2}, {"centimeter", 10.0, 3},
                  {"inch", 25.4, 4},    {"foot", 304.8, 5},     {"meter", 1000.0, 6}};
    // Names are matched exactly, case included. For "inch", unit_ becomes 4 and unitFactor_ 25.4,
    // so a coordinate of 2 is stored as 50.8. A unit_ still at 0 tells readModel that no unit was
    // accepted.
    for (const auto& known : kUnits) {
        if (unit == known.name) {
            unit_ = known.code;
            unitFactor_ = known.factor;
            return;
        }
    }
}

void PayloadParser::parse(IStream* stream, LibZaziv::Zaziv& zaziv, const Json::Value& settings) {
    XmlStreamReader reader(stream);
    for (;;) {
        const HRESULT hr = reader.read();
        if (hr == S_FALSE) break;
        // A document that breaks off is refused: what was read so far may be
        // a part of the model only.
        if (FAILED(hr)) MESHPIPE_THROW(hr);
        switch (reader.node()) {
            case XmlStreamReader::Node::Element:
                startElement(reader, settings);
                break;
            case XmlStreamReader::Node::EndElement:
                if (!elements_.empty()) elements_.pop_back();
                break;
            case XmlStreamReader::Node::DocumentType:
                MESHPIPE_THROW(E_MODEL_UNSUPPORTED_CONTENT);
            case XmlStreamReader::Node::Other:
                break;
        }
    }
    // Runs after the last node because the shift comes from the box around all placed instances.
    // zaziv receives nothing before this call, so a document refused earlier adds no instance to
    // it.
    centre(zaziv, settings);
}

void PayloadParser::requireParent(const char* parent) const {
    // Looks at the innermost open element only, so the check must run before the element itself is
    // pushed. At the root elements_ is empty, which is refused as well.
    if (elements_.empty() || elements_.back() != parent) {
        MESHPIPE_THROW(E_MODEL_UNSUPPORTED_CONTENT);
    }
}

void PayloadParser::push(const char* name) { elements_.emplace_back(name); }

void PayloadParser::startElement(XmlStreamReader& reader, const Json::Value& settings) {
    const char* name = reader.localName();
    const bool empty = reader.isEmptyElement();
    if (std::strcmp(name, "vertex") == 0) {
        requireParent("vertices");
        readVertex(reader);
        // Pushed only when it has content: an element closed in its own tag leaves nothing to pop,
        // and a stray entry would become the parent of the next vertex.
        if (!empty) push(name);
    } else if (std::strcmp(name, "triangle") == 0) {
        requireParent("triangles");
        readTriangle(reader);
        if (!empty) push(name);
    } else if (std::strcmp(name, "model") == 0) {
        readModel(reader);
        push(name);
    } else if (std::strcmp(name, "object") == 0) {
        requireParent("resources");
        readObject(reader);
        push(name);
    } else if (std::strcmp(name, "mesh") == 0) {
        requireParent("object");
        readMesh();
        push(name);
    } else if (std::strcmp(name, "slices") == 0 || std::strcmp(name, "protectedResources") == 0) {
        MESHPIPE_THROW(E_MODEL_UNSUPPORTED_CONTENT);
    } else if (std::strcmp(name, "component") == 0) {
        requireParent("components");
        place(reader, true, settings);
        if (!empty) push(name);
    } else if (std::strcmp(name, "item") == 0) {
        requireParent("build");
        place(reader, false, settings);
        if (!empty) push(name);
    } else if (!empty) {
        // Containers such as resources, vertices, triangles, components and build have no reader
        // of their own, but must be on elements_ for requireParent to find them. Unknown elements
        // are treated alike, and their children are still visited.
        push(name);
    }
}

void PayloadParser::readModel(XmlStreamReader& reader) {
    std::map<std::string, std::string> declared;  // prefix -> namespace
    std::vector<std::string> mustUnderstand;
    HRESULT failure = S_OK;
    reader.forEachAttribute([&](const char* localName, const char* prefix, const char* value) {
        // Returning does not end the walk over the attributes, so the first failure is kept, later
        // attributes are skipped and the throw follows after the walk.
        if (FAILED(failure)) return;
        const std::string local = localName;
        const std::string prefixText = prefix ? prefix : "";
        if (local == "unit" && prefixText.empty()) {
            setUnit(value);
        } else if (local.find("xmlns") != std::string::npos ||
                   prefixText.find("xmlns") != std::string::npos) {
            const bool isDefault = prefixText.empty();
            if (isDefault && std::strcmp(value, kModelNamespace) != 0) {
                failure = E_MODEL_WRONG_NAMESPACE;
                return;
            }
            if (!isDefault && local == "mc" &&
                std::strcmp(value, kMarkupCompatibilityNamespace) != 0) {
                failure = E_MC_UNDECLARED_PREFIX;
                return;
            }
            declared[isDefault ? std::string() : local] = value;
        } else if (prefixText == "mc" && local == "MustUnderstand") {
            mustUnderstand.emplace_back(value);
        }
        // No extension namespace is understood: a prefix that must be
        // understood ends the job, declared or not.
        for (const std::string& prefixWanted : mustUnderstand) {
            failure = declared.count(prefixWanted) ? E_MC_MUST_UNDERSTAND : E_MC_UNDECLARED_PREFIX;
            return;
        }
    });
    if (FAILED(failure)) MESHPIPE_THROW(failure);
    // Still 0 when the unit attribute is absent or names no known unit; without a factor the size
    // of the model is not known.
    if (unit_ == 0) MESHPIPE_THROW(E_INVALIDARG);
}

void PayloadParser::readObject(XmlStreamReader& reader) {
    uint32_t id = 0;
    reader.forEachAttribute([&](const char* localName, const char* prefix, const char* value) {
        if (!prefix && std::strcmp(localName, "id") == 0) id = readUnsigned(value);
    });
    currentObjectId_ = id;
}

void PayloadParser::readMesh() {
    // The mesh stays empty for now, since its vertices and triangles follow as child elements;
    // place fills it on first use. The entry alone already tells place that this object has a
    // mesh.
    meshes_[currentObjectId_] =
        LibZaziv::Mesh::emptyMesh("mesh" + std::to_string(currentObjectId_), false);
}

void PayloadParser::readVertex(XmlStreamReader& reader) {
    double coordinates[3] = {0, 0, 0};
    reader.forEachAttribute([&](const char* localName, const char* prefix, const char* value) {
        if (prefix || localName[0] == '\0' || localName[1] != '\0') return;
        const char axis = localName[0];
        if (axis >= 'x' && axis <= 'z') coordinates[axis - 'x'] = readNumber(value);
    });
    // The unit is applied in double precision and only then narrowed to float. An axis that is not
    // given stays 0. setUnit must have run before, as stored vertices are not rescaled.
    vertices_[currentObjectId_].push_back(
        LibZaziv::Vertex{static_cast<float>(coordinates[0] * unitFactor_),
                         static_cast<float>(coordinates[1] * unitFactor_),
                         static_cast<float>(coordinates[2] * unitFactor_)});
}

void PayloadParser::readTriangle(XmlStreamReader& reader) {
    LibZaziv::IndexedTriangle triangle{{0, 0, 0}};
    reader.forEachAttribute([&](const char* localName, const char* prefix, const char* value) {
        // v1, v2 and v3 map to indices 0, 1 and 2. The name is tested from left to right, so a
        // plain "v" fails at its terminator and nothing behind it is read.
        if (prefix || localName[0] != 'v' || localName[1] < '1' || localName[1] > '3' ||
            localName[2] != '\0') {
            return;
        }
        triangle.indices[localName[1] - '1'] = readUnsigned(value);
    });
    triangles_[currentObjectId_].push_back(triangle);
}

}  // namespace MS3DPrintDriver_Render_Filter
