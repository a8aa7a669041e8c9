/*
 * Builds model documents and print tickets as plain text. The object and item functions return
 * fragments, which modelXml wraps into a whole document; boxModel and gridModel do both steps,
 * with object id 1. Texts passed in are inserted unescaped, so they must already be valid XML.
 */
#include <meshpipe_support/model_xml.h>

#include <cmath>
#include <cstdio>

namespace meshpipe_support {

std::string modelXml(const std::string& resources, const std::string& build,
                     const std::string& unit) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<model unit=\"" +
           unit +
           "\" xml:lang=\"en-US\" "
           "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2013/01\">\n"
           "<resources>\n" +
           resources + "</resources>\n<build>\n" + build + "</build>\n</model>\n";
}

std::string boxObject(unsigned id, double x0, double y0, double z0, double x1, double y1,
                      double z1) {
    std::string xml = "<object id=\"" + std::to_string(id) + "\" type=\"model\"><mesh><vertices>\n";
    // The bits of i choose the corner: 1 takes x1, 2 takes y1, 4 takes z1. Vertex 5 (4 + 1) is
    // therefore (x1, y0, z1). The faces below rely on this numbering.
    for (int i = 0; i < 8; ++i) {
        char line[160];
        // 17 significant digits are enough to read the same double back.
        std::snprintf(line, sizeof line, "<vertex x=\"%.17g\" y=\"%.17g\" z=\"%.17g\"/>\n",
                      (i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0);
        xml += line;
    }
    xml += "</vertices><triangles>\n";
    // Two triangles for each side, in the order z0, z1, y0, y1, x0, x1. The corners run
    // counterclockwise seen from outside, provided each first coordinate is less than its second.
    static const int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},
                                      {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},
                                      {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& face : kFaces) {
        xml += "<triangle v1=\"" + std::to_string(face[0]) + "\" v2=\"" + std::to_string(face[1]) +
               "\" v3=\"" + std::to_string(face[2]) + "\"/>\n";
    }
    return xml + "</triangles></mesh></object>\n";
}

std::string item(unsigned objectId, const std::string& transform) {
    std::string xml = "<item objectid=\"" + std::to_string(objectId) + "\"";
    // Without a transform the attribute is left out, not written empty.
    if (!transform.empty()) xml += " transform=\"" + transform + "\"";
    return xml + "/>\n";
}

std::string boxModel(double x0, double y0, double z0, double x1, double y1, double z1,
                     const std::string& transform) {
    return modelXml(boxObject(1, x0, y0, z0, x1, y1, z1), item(1, transform));
}

std::string ticketXml(const std::map<std::string, std::string>& options) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<psf:PrintTicket version=\"1\" "
        "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
        "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
        "xmlns:psk3d=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/pskeywords3d\" "
        "xmlns:vwk3d=\"http://download.vantrell.com/schemas/3dmanufacturing/2013/01/"
        "vwkeywords3d\">\n";
    for (const auto& [feature, option] : options) {
        // The names go in as given, so they need one of the prefixes declared above, such as psk.
        xml += "  <psf:Feature name=\"" + feature + "\"><psf:Option name=\"" + option +
               "\"/></psf:Feature>\n";
    }
    return xml + "</psf:PrintTicket>\n";
}

// Needs at least one cell: with 0 the coordinates would come from 0.0 / 0. For 2 cells a side has
// 3 vertices, which gives 18 vertices in both layers and 32 triangles: 16 in the layers and 16 in
// the walls.
std::string gridModel(unsigned cells) {
    const unsigned side = cells + 1;
    const double width = 270.0, depth = 140.0;
    std::string xml;
    // Widened to size_t first, so that the product is not computed in unsigned. It only saves
    // reallocations; a longer text would still fit.
    xml.reserve(std::size_t{cells} * cells * 310 + 4096);
    xml += "<object id=\"1\" type=\"model\"><mesh><vertices>\n";
    char line[160];
    // The top (wavy) layer, then the bottom layer.
    for (int layer = 0; layer < 2; ++layer) {
        for (unsigned j = 0; j < side; ++j) {
            for (unsigned i = 0; i < side; ++i) {
                const double x = width * i / cells;
                const double y = depth * j / cells;
                // The wave stays between 6 and 14, so the top never meets the bottom at 0.
                const double z =
                    layer == 0 ? 10.0 + 4.0 * std::sin(x / 9.0) * std::cos(y / 7.0) : 0.0;
                std::snprintf(line, sizeof line, "<vertex x=\"%.6f\" y=\"%.6f\" z=\"%.6f\"/>\n", x,
                              y, z);
                xml += line;
            }
        }
    }
    xml += "</vertices><triangles>\n";
    auto triangle = [&](unsigned a, unsigned b, unsigned c) {
        std::snprintf(line, sizeof line, "<triangle v1=\"%u\" v2=\"%u\" v3=\"%u\"/>\n", a, b, c);
        xml += line;
    };
    // The bottom layer repeats the top's vertex order, so adding this offset to a top index gives
    // the vertex beneath it.
    const unsigned bottom = side * side;
    for (unsigned j = 0; j < cells; ++j) {
        for (unsigned i = 0; i < cells; ++i) {
            // The cell's four corners. With 2 cells, i = 0 and j = 1 give a = 3, b = 4, c = 6 and
            // d = 7; the bottom corners are 12, 13, 15 and 16.
            const unsigned a = j * side + i, b = a + 1, c = a + side, d = c + 1;
            triangle(a, b, d);
            triangle(a, d, c);
            triangle(bottom + a, bottom + d, bottom + b);
            triangle(bottom + a, bottom + c, bottom + d);
        }
    }
    // The four walls between the layers' edges.
    auto wall = [&](unsigned p, unsigned q) {
        // Splits the strip below the top edge from p to q into two triangles, reusing the layers'
        // vertices.
        triangle(p, bottom + p, bottom + q);
        triangle(p, bottom + q, q);
    };
    for (unsigned i = 0; i < cells; ++i) {
        wall(i + 1, i);                                  // y = 0
        wall(cells * side + i, cells * side + i + 1);    // y = depth
        wall(i * side, (i + 1) * side);                  // x = 0
        wall((i + 1) * side + cells, i * side + cells);  // x = width
    }
    xml += "</triangles></mesh></object>\n";
    return modelXml(xml, item(1));
}

}  // namespace meshpipe_support
