/*
 * Reads a print ticket into the JSON settings that later steer placement and are written to the
 * settings file. elements_ holds the open elements, except that a feature under the root is
 * entered by its name attribute, so that an Option finds its setting's key as its parent. Name
 * attributes are compared as written, with any prefix they contain.
 */
#include "print_ticket_parser.h"

#include <cstring>

#include "filtertypes.h"
#include "trace.h"
#include "xml_stream_reader.h"

namespace MS3DPrintDriver_Render_Filter {

namespace {

bool isSettingKey(const std::string& name) {
    static const char* const kKeys[] = {kSettingMaterialType, kSettingQuality, kSettingDensity,
                                        kSettingSupports,     kSettingRaft,    kSettingSliceHeight,
                                        kSettingAutoCentering};
    for (const char* key : kKeys) {
        if (name == key) return true;
    }
    return false;
}

std::string nameAttribute(XmlStreamReader& reader) {
    std::string name;
    reader.forEachAttribute([&](const char* localName, const char* prefix, const char* value) {
        if (!prefix && std::strcmp(localName, "name") == 0) name = value;
    });
    return name;
}

}  // namespace

void PrintTicketParser::parse(IStream* ticket, Json::Value& settings) {
    // A parse that stops early leaves entries behind, which would give the next ticket's root a
    // parent.
    elements_.clear();
    XmlStreamReader reader(ticket);
    while (reader.read() == S_OK) {
        const XmlStreamReader::Node node = reader.node();
        if (node == XmlStreamReader::Node::EndElement) {
            if (!elements_.empty()) elements_.pop_back();
            continue;
        }
        // No document type in a ticket: reading stops there.
        if (node == XmlStreamReader::Node::DocumentType) break;
        if (node != XmlStreamReader::Node::Element) continue;
        const std::string local = reader.localName();
        const bool empty = reader.isEmptyElement();
        const std::string parent = elements_.empty() ? std::string() : elements_.back();
        if (local == "Feature" && parent == "PrintTicket") {
            // For a feature named by kSettingRaft, elements_ holds PrintTicket and then that name,
            // which the Option inside sees as its parent. A Feature deeper down is pushed as plain
            // "Feature".
            elements_.push_back(nameAttribute(reader));
        } else if (local == "Option") {
            const std::string option = nameAttribute(reader);
            if (!empty) elements_.push_back(local);
            // A null settings value becomes an object at the first match and stays null without
            // one. An Option without a name is stored as an empty string.
            if (isSettingKey(parent)) settings[parent] = option;
        } else if (!empty) {
            elements_.push_back(local);
        }
    }
}

}  // namespace MS3DPrintDriver_Render_Filter
