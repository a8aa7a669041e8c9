#pragma once

#include <map>
#include <string>

// Model documents and print tickets for tests.
namespace meshpipe_support {

constexpr const char* kModelRelationshipType =
    "http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel";
constexpr const char* kPrintTicketRelationshipType =
    "http://schemas.microsoft.com/3dmanufacturing/2013/01/printticket";

// <model unit=...> in the model namespace around resources and build.
std::string modelXml(const std::string& resources, const std::string& build,
                     const std::string& unit = "millimeter");

// An object of one mesh: a box from (x0, y0, z0) to (x1, y1, z1), 8
// vertices and 12 triangles.
std::string boxObject(unsigned id, double x0, double y0, double z0, double x1, double y1,
                      double z1);

// <item objectid=.../> with an optional transform.
std::string item(unsigned objectId, const std::string& transform = std::string());

// A ready model of one box placed by one item.
std::string boxModel(double x0, double y0, double z0, double x1, double y1, double z1,
                     const std::string& transform = std::string());

// A print ticket choosing the options of features (feature -> option).
std::string ticketXml(const std::map<std::string, std::string>& options);

// A model of one object, a closed wavy slab on a grid of `cells` x `cells`,
// whose document is about `cells`^2 * 300 bytes long.
std::string gridModel(unsigned cells);

}  // namespace meshpipe_support
