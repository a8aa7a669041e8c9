/*
 * Puts the parts of a job package together as pairs of name and text and zips them; the ticket and
 * the relationship naming it go in together or not at all.
 */
#include <meshpipe_support/package_builder.h>

#include <meshpipe_support/model_xml.h>

namespace meshpipe_support {

std::string printPackage(const std::string& model, const std::string& ticket) {
    std::vector<winlayer_support::PackagePart> parts{
        {"[Content_Types].xml", winlayer_support::contentTypesXml()},
        {"_rels/.rels",
         winlayer_support::relationshipsXml({{kModelRelationshipType, "/3D/3dmodel.model"}})},
        {"3D/3dmodel.model", model}};
    if (!ticket.empty()) {
        // The target is relative to the model's folder /3D, so it resolves to the name of the part
        // added next.
        parts.push_back({"3D/_rels/3dmodel.model.rels",
                         winlayer_support::relationshipsXml(
                             {{kPrintTicketRelationshipType, "Metadata/Job_PT.xml"}})});
        parts.push_back({"3D/Metadata/Job_PT.xml", ticket});
    }
    return winlayer_support::zipParts(parts);
}

}  // namespace meshpipe_support
