#pragma once

#include <json/value.h>

#include <string>
#include <utility>
#include <vector>

namespace brindlex {

// Reading an onboard-preferences map ({"eeprom_map": {...}}) the way the form
// shows it. Nothing here needs a GUI.

// What an entry of the map is.
enum class EepromEntryKind {
    Leaf,     // an object with "offset", "type" and "value"
    Section,  // another object with a "sub_map"
    Plain,    // anything else: shown by its name only
};
EepromEntryKind eepromEntryKind(const Json::Value& entry);

// The entries the form lists below an entry: for a section, the members of its
// "sub_map" object, in member order, without the keys "offset" and
// "eeprom_map"; a member named "sub_map" stands for its own "sub_map". A child
// pointer is null where there is nothing to bind to (the form then shows the
// name only). The document itself is never changed.
std::vector<std::pair<std::string, Json::Value*>> eepromSectionEntries(Json::Value& entry);
// The top-level entries: the members of the object "eeprom_map" of the
// document; none when it has no such object.
std::vector<std::pair<std::string, Json::Value*>> eepromTopLevelEntries(Json::Value& document);

// How one leaf stores its values, once its description has been checked.
struct EepromLeafFormat {
    char type = 0;              // one of b B h H i I f d s q
    Json::ArrayIndex size = 0;  // elements in "value", at least 1
    bool floatingPoint = false;
    bool axisExpand = false;
    std::string constraints;  // "" when none
};

// Checks a leaf's description; throws std::runtime_error with the first fault
// found ("JSON is not object", "Missing type", "Missing value", "Invalid type
// of type", "Invalid type of value", "Size mismatch", "Empty array",
// "Heterogeneous types", "Invalid type: " and the code, "Bad floating-point
// type", "Bad axis bitfield type").
EepromLeafFormat readEepromLeafFormat(const Json::Value& leaf);

// The integers a constraint allows, as texts: for "l,1,2,4" the list 1, 2,
// 4. False for constraints of any other form (they are ignored).
bool listedEepromValues(const std::string& constraints, std::vector<std::string>& values);

// The range an editor of the numeric type code allows; throws
// std::runtime_error for "s" and codes outside the table.
std::pair<double, double> rangeForEepromType(char type);

// Copies the values of source into target in place; the shapes must agree
// (same members in the same order, value lists of the same size), otherwise
// std::runtime_error ("Leafiness mismatch", "Value size mismatch", "Member
// size mismatch", "Member name mismatch", "Objectiness mismatch") is thrown
// at the first difference, after the values before it were copied. Nothing
// but the elements of value lists is ever replaced, so pointers to the
// target's elements stay valid.
void copyMapValues(Json::Value& target, const Json::Value& source);

}  // namespace brindlex
