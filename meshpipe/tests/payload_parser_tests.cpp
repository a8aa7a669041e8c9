/*
 * Builds model documents as strings, runs them through parseModel and checks the result code and
 * the instances left in the Zaziv object. Refused documents must leave no instance, even when a
 * valid item came before the fault. Accepted ones show how units scale vertices, how components
 * and build items become instances, and how objects with one id are merged. Each parse gets its
 * own Zaziv object, so the cases share nothing but constant strings.
 */
#include <gtest/gtest.h>

#include <zaziv/mesh.h>

#include <meshpipe_support/model_xml.h>

#include "filtertypes.h"
#include "parse_model.h"

namespace {

namespace mp = MS3DPrintDriver_Render_Filter;
using meshpipe_support::boxObject;
using meshpipe_support::item;
using meshpipe_support::modelXml;
using meshpipe_tests::parseModel;

// The parser compares this as text, so another default namespace on the model gives
// E_MODEL_WRONG_NAMESPACE.
const char* const kNamespace = "http://schemas.microsoft.com/3dmanufacturing/core/2013/01";

// Writes the root element with exactly the attributes given, so that a case can leave out or spoil
// the unit or a namespace. The result has no XML declaration.
std::string withModelTag(const std::string& attributes, const std::string& body) {
    return "<model " + attributes + ">" + body + "</model>";
}

// The document with a document type after its XML declaration.
std::string withDoctype(const std::string& doctype, const std::string& xml) {
    // XML allows a document type only after the declaration, which is taken to be the first line.
    // Without a line break, npos + 1 wraps to 0 and the document type goes in front.
    const std::size_t line = xml.find('\n') + 1;
    return xml.substr(0, line) + doctype + xml.substr(line);
}

const std::string kBox = boxObject(1, 0, 0, 0, 20, 20, 20);
// Strings at this level are initialised from top to bottom, so this one has to stay below kBox,
// which it copies.
const std::string kBody = "<resources>" + kBox + "</resources><build>" + item(1) + "</build>";
const std::string kXmlns = std::string("xmlns=\"") + kNamespace + "\"";

// Documents the parser refuses, and with which code.
TEST(PayloadParser, RefusesWhatItDoesNotAccept) {
    // MustUnderstand lists prefixes, not namespaces. A listed prefix that is declared but
    // unsupported gives another code than one that was never declared.
    const std::string mc =
        " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";
    struct Case {
        const char* what;
        std::string xml;
        HRESULT result;
    };
    // Still the whole document here; its case cuts it before the closing build tag, after a
    // complete item.
    const std::string truncated = modelXml(kBox, item(1));
    // With three vertices the valid indices are 0 to 2, so 3 fails when the mesh is made.
    // 4294967296 is 2 to the 32nd and would become a valid 0 if cut to 32 bits, so it is refused
    // while reading. The same element can give different codes: after the root's end it breaks the
    // XML itself, inside resources it is merely unsupported. The long attribute has 20 << 20, or
    // 20971520, characters.
    const std::vector<Case> cases = {
        {"no unit", withModelTag(kXmlns, kBody), E_INVALIDARG},
        {"an unknown unit", withModelTag("unit=\"furlong\" " + kXmlns, kBody), E_INVALIDARG},
        {"a foreign default namespace",
         withModelTag("unit=\"millimeter\" xmlns=\"http://example.com/other\"", kBody),
         mp::E_MODEL_WRONG_NAMESPACE},
        {"a wrong markup-compatibility namespace",
         withModelTag("unit=\"millimeter\" " + kXmlns + " xmlns:mc=\"http://example.com/mc\"",
                      kBody),
         mp::E_MC_UNDECLARED_PREFIX},
        {"a declared prefix that must be understood",
         withModelTag("unit=\"millimeter\" " + kXmlns + mc +
                          " xmlns:ext=\"http://example.com/ext\" mc:MustUnderstand=\"ext\"",
                      kBody),
         mp::E_MC_MUST_UNDERSTAND},
        {"an undeclared prefix that must be understood",
         withModelTag("unit=\"millimeter\" " + kXmlns + mc + " mc:MustUnderstand=\"ext\"", kBody),
         mp::E_MC_UNDECLARED_PREFIX},
        {"a vertex directly under the mesh",
         modelXml("<object id=\"1\"><mesh><vertex x=\"1\" y=\"1\" z=\"1\"/></mesh></object>",
                  item(1)),
         mp::E_MODEL_UNSUPPORTED_CONTENT},
        {"an object outside resources", modelXml("", "<object id=\"1\"/>"),
         mp::E_MODEL_UNSUPPORTED_CONTENT},
        {"slices", modelXml(kBox + "<slicestack><slices/></slicestack>", item(1)),
         mp::E_MODEL_UNSUPPORTED_CONTENT},
        {"protected resources", modelXml(kBox, item(1)) + "<protectedResources/>",
         mp::E_MODEL_MALFORMED_XML},
        {"protected resources inside", modelXml(kBox + "<protectedResources/>", item(1)),
         mp::E_MODEL_UNSUPPORTED_CONTENT},
        {"a component naming no mesh",
         modelXml(
             kBox +
                 "<object id=\"2\"><components><component objectid=\"7\"/></components></object>",
             item(2)),
         E_INVALIDARG},
        {"nothing to print", modelXml(kBox, ""), E_UNEXPECTED},
        {"a build item naming no mesh only", modelXml(kBox, item(9)), E_UNEXPECTED},
        // A document that breaks off after a whole item is refused, not
        // printed in part.
        {"a document that breaks off", truncated.substr(0, truncated.find("</build>")),
         mp::E_MODEL_MALFORMED_XML},
        {"a document that is no XML", "model unit=millimeter", mp::E_MODEL_MALFORMED_XML},
        {"a document type with entities",
         withDoctype("<!DOCTYPE model [<!ENTITY big \"aaaaaaaaaa\">]>", modelXml(kBox, item(1))),
         mp::E_MODEL_UNSUPPORTED_CONTENT},
        {"an external entity",
         withDoctype("<!DOCTYPE model [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>",
                     modelXml("<object id=\"1\"><metadata>&x;</metadata></object>", "")),
         mp::E_MODEL_UNSUPPORTED_CONTENT},
        {"a triangle index past the vertices",
         modelXml("<object id=\"1\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/>"
                  "<vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"0\"/></vertices>"
                  "<triangles><triangle v1=\"0\" v2=\"1\" v3=\"3\"/></triangles></mesh></object>",
                  item(1)),
         E_FAIL},
        {"a triangle index past 32 bits",
         modelXml("<object id=\"1\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/></vertices>"
                  "<triangles><triangle v1=\"0\" v2=\"4294967296\" "
                  "v3=\"0\"/></triangles></mesh></object>",
                  item(1)),
         mp::E_MODEL_UNSUPPORTED_CONTENT},
        {"an object id past 32 bits",
         modelXml(boxObject(1, 0, 0, 0, 1, 1, 1), item(1) + "<item objectid=\"99999999999\"/>"),
         mp::E_MODEL_UNSUPPORTED_CONTENT},
        // The reader's own limits: nesting and the length of a value.
        {"deep nesting",
         modelXml(
             kBox, item(1) +
                       [] {
                           // The 5000 opening tags are matched by 5000 closing ones, so the
                           // document is well formed and its depth alone makes the reader refuse
                           // it.
                           std::string open, close;
                           for (int i = 0; i < 5000; ++i) open += "<n>", close += "</n>";
                           return open + close;
                       }()),
         mp::E_MODEL_MALFORMED_XML},
        {"a huge attribute",
         modelXml(kBox, "<item objectid=\"1\" transform=\"" + std::string(20 << 20, '1') + "\"/>"),
         mp::E_MODEL_MALFORMED_XML},
        {"a not-a-number vertex",
         modelXml("<object id=\"1\"><mesh><vertices><vertex x=\"nan\" y=\"0\" z=\"0\"/>"
                  "<vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"1\"/></vertices>"
                  "<triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh></object>",
                  item(1)),
         mp::E_MODEL_OUTSIDE_BUILD_VOLUME},
        {"an infinite vertex",
         modelXml("<object id=\"1\"><mesh><vertices><vertex x=\"1e999\" y=\"0\" z=\"0\"/>"
                  "<vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"1\"/></vertices>"
                  "<triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh></object>",
                  item(1)),
         mp::E_MODEL_OUTSIDE_BUILD_VOLUME},
    };
    for (const Case& c : cases) {
        LibZaziv::Zaziv thing;
        EXPECT_EQ(parseModel(c.xml, &thing), c.result) << c.what;
        // Several cases hold a valid item before the fault. An instance made from it must not
        // remain, or a refused document could be printed in part.
        EXPECT_TRUE(thing.instances().empty()) << c.what;
    }
}

TEST(PayloadParser, UnitsScaleVerticesToMillimetres) {
    // The value x is the cube's side in the named unit, and millimetres is the side expected after
    // scaling.
    struct Case {
        const char* unit;
        double x;
        float millimetres;
    };
    // The sides are chosen to fit the build volume: a quarter foot is 0.25 x 304.8 = 76.2 mm,
    // while a whole foot would be wider than the 285 mm plate.
    const Case cases[] = {{"micron", 1000, 1.0f}, {"millimeter", 3, 3.0f}, {"centimeter", 2, 20.0f},
                          {"inch", 1, 25.4f},     {"foot", 0.25, 76.2f},   {"meter", 0.05, 50.0f}};
    for (const Case& c : cases) {
        LibZaziv::Zaziv thing;
        Json::Value settings;
        settings["vwk3d:JobVWKAutoCentering"] = "vwk3d:AutoCenterNo";
        const std::string xml = modelXml(boxObject(1, 0, 0, 0, c.x, c.x, c.x), item(1), c.unit);
        ASSERT_EQ(parseModel(xml, &thing, settings), S_OK) << c.unit;
        ASSERT_EQ(thing.instances().size(), 1u);
        // This is the mesh's own box, without the instance's transform, so the scale must already
        // be in the vertices.
        const auto box = thing.instances()[0].mesh()->aabb();
        // Compares the extent and not the corners, so the result does not depend on where the box
        // was placed.
        EXPECT_NEAR(box.max().x() - box.min().x(), c.millimetres, 1e-4) << c.unit;
    }
}

TEST(PayloadParser, ItemsAndComponentsBecomeInstancesInDocumentOrder) {
    // Object 3 is made of two components placing objects 1 and 2; the item
    // for object 3 names no mesh and is skipped; object 1 is also an item.
    const std::string resources =
        boxObject(1, 0, 0, 0, 10, 10, 10) + boxObject(2, 0, 0, 0, 5, 5, 30) +
        "<object id=\"3\"><components><component objectid=\"1\"/>"
        "<component objectid=\"2\" transform=\"1 0 0 0 1 0 0 0 1 50 0 0\"/></components></object>";
    LibZaziv::Zaziv thing;
    ASSERT_EQ(
        parseModel(modelXml(resources, item(3) + item(1, "1 0 0 0 1 0 0 0 1 100 0 0")), &thing),
        S_OK);
    // Two instances come from the components, none from the item for object 3 and one from the
    // item for object 1.
    ASSERT_EQ(thing.instances().size(), 3u);
    // Instances of one object share its mesh and differ only in their transforms, so a repeated
    // object is not stored twice.
    EXPECT_EQ(thing.instances()[0].mesh(), thing.instances()[2].mesh());
    EXPECT_NE(thing.instances()[0].mesh(), thing.instances()[1].mesh());
    for (const auto& instance : thing.instances()) {
        // No settings are passed, so this is the construction an instance gets by default.
        EXPECT_EQ(instance.construction().name, "plastic A");
    }
    // A box has six faces of two triangles each.
    EXPECT_EQ(thing.instances()[1].mesh()->triangles().size(), 12u);
}

TEST(PayloadParser, ObjectsWithTheSameIdShareTheirListsAndTheLaterMeshWins) {
    // Two objects with id 1: the second one's vertices follow the first's
    // in the same list, so its triangles index past them.
    const std::string first =
        "<object id=\"1\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/>"
        "<vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"0\"/></vertices>"
        "<triangles></triangles></mesh></object>";
    // The first object fills indices 0 to 2, so this vertex becomes index 3 and the triangle 0, 1,
    // 3 is valid. With a list of its own the object would have one vertex, and the parse would
    // fail.
    const std::string second =
        "<object id=\"1\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"2\"/></vertices>"
        "<triangles><triangle v1=\"0\" v2=\"1\" v3=\"3\"/></triangles></mesh></object>";
    LibZaziv::Zaziv thing;
    ASSERT_EQ(parseModel(modelXml(first + second, item(1)), &thing), S_OK);
    // One item gives one instance, although two objects carry its id.
    ASSERT_EQ(thing.instances().size(), 1u);
    // The first object has no triangles, so a count of 1 shows that the second mesh is used.
    EXPECT_EQ(thing.instances()[0].mesh()->triangles().size(), 1u);
    EXPECT_EQ(thing.instances()[0].mesh()->baseName(), "mesh1");
}

}  // namespace
