/*
 * Interprets the JSON form of an EEPROM map. Entries are classed as leaves, sections or plain
 * ones, and the listing functions return names with pointers into the document itself, so these
 * hold only while the document lives and keeps its members. Leaf descriptions are checked before
 * an editor is built from them. copyMapValues brings in new values by assigning element by
 * element, which keeps pointers to those elements valid.
 */
#include "brindlex-ui/onboard_preferences/eeprom_map_values.h"

#include <cfloat>
#include <cstring>
#include <stdexcept>

namespace brindlex {

namespace {

// rangeForEepromType has a range for each of these codes except 's', so a code added here needs a
// case there too, unless it gets an editor without a range.
const char* const kTypeCodes = "bBhHiIfdsq";

// The member of an object, or null; never adds it.
const Json::Value* member(const Json::Value& object, const char* name) {
    return object.isObject() ? object.find(name, name + std::strlen(name)) : nullptr;
}

// Shares the const lookup; the cast merely gives back the access that the caller's object already
// had.
Json::Value* member(Json::Value& object, const char* name) {
    return const_cast<Json::Value*>(member(static_cast<const Json::Value&>(object), name));
}

// The flag must be the exact text "True"; a JSON boolean true or the text "true" counts as unset.
bool isTrueText(const Json::Value* flag) {
    return flag != nullptr && flag->isString() && flag->asString() == "True";
}

// Json::Value walks an object's members in the order of their names, so this is also the order of
// the result, not the order in the JSON text.
std::vector<std::pair<std::string, Json::Value*>> entriesOf(Json::Value& object) {
    std::vector<std::pair<std::string, Json::Value*>> entries;
    if (!object.isObject()) {
        return entries;
    }
    entries.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        entries.emplace_back(it.name(), &*it);
    }
    return entries;
}

}  // namespace

// A leaf needs offset, type and value together. That test comes first, so an entry that has a
// sub_map besides these three is still a leaf.
EepromEntryKind eepromEntryKind(const Json::Value& entry) {
    if (!entry.isObject()) {
        return EepromEntryKind::Plain;
    }
    if (member(entry, "offset") && member(entry, "type") && member(entry, "value")) {
        return EepromEntryKind::Leaf;
    }
    return member(entry, "sub_map") ? EepromEntryKind::Section : EepromEntryKind::Plain;
}

std::vector<std::pair<std::string, Json::Value*>> eepromSectionEntries(Json::Value& entry) {
    std::vector<std::pair<std::string, Json::Value*>> children;
    if (eepromEntryKind(entry) != EepromEntryKind::Section) {
        return children;
    }
    for (auto& child : entriesOf(*member(entry, "sub_map"))) {
        if (child.first == "offset" || child.first == "eeprom_map") {
            continue;
        }
        // A child of this name is replaced by the sub_map inside it. The pointer becomes null if
        // there is none, so users of the list must expect that; addRowFromJson gives it an empty
        // row.
        if (child.first == "sub_map") {
            child.second = member(*child.second, "sub_map");
        }
        children.push_back(std::move(child));
    }
    return children;
}

std::vector<std::pair<std::string, Json::Value*>> eepromTopLevelEntries(Json::Value& document) {
    Json::Value* top = member(document, "eeprom_map");
    return top != nullptr ? entriesOf(*top) : std::vector<std::pair<std::string, Json::Value*>>();
}

// Each character of "type" stands for one element of "value", and all must be the same: "HHH" fits
// three numbers, "HH" with three numbers is a size mismatch, and "HHB" is heterogeneous. The size
// check precedes the test for emptiness, so codes[0] is read only from a text that has it.
EepromLeafFormat readEepromLeafFormat(const Json::Value& leaf) {
    if (!leaf.isObject()) {
        throw std::runtime_error("JSON is not object");
    }
    const Json::Value* type = member(leaf, "type");
    if (type == nullptr) {
        throw std::runtime_error("Missing type");
    }
    const Json::Value* value = member(leaf, "value");
    if (value == nullptr) {
        throw std::runtime_error("Missing value");
    }
    if (!type->isString()) {
        throw std::runtime_error("Invalid type of type");
    }
    if (!value->isArray()) {
        throw std::runtime_error("Invalid type of value");
    }
    const std::string codes = type->asString();
    if (codes.size() != value->size()) {
        throw std::runtime_error("Size mismatch");
    }
    if (codes.empty()) {
        throw std::runtime_error("Empty array");
    }
    if (codes.find_first_not_of(codes[0]) != std::string::npos) {
        throw std::runtime_error("Heterogeneous types");
    }
    EepromLeafFormat format;
    format.type = codes[0];
    format.size = value->size();
    // strchr also finds the terminating null of the list, so a null code has to be ruled out
    // separately.
    if (format.type == '\0' || std::strchr(kTypeCodes, format.type) == nullptr) {
        throw std::runtime_error(std::string("Invalid type: ") + format.type);
    }
    format.floatingPoint = isTrueText(member(leaf, "floating_point"));
    if (format.floatingPoint && format.type != 'H') {
        throw std::runtime_error("Bad floating-point type");
    }
    format.axisExpand = isTrueText(member(leaf, "axis_expand"));
    if (format.axisExpand && (format.type != 'B' || format.size != 1)) {
        throw std::runtime_error("Bad axis bitfield type");
    }
    const Json::Value* constraints = member(leaf, "constraints");
    if (constraints != nullptr && constraints->isString()) {
        format.constraints = constraints->asString();
    }
    return format;
}

// Returns whether the constraints are a list, and fills values with the text after each comma,
// untrimmed. "l,0,1" gives "0" and "1"; "l" alone returns true with no values; "l,0," ends with an
// empty one.
bool listedEepromValues(const std::string& constraints, std::vector<std::string>& values) {
    values.clear();
    if (constraints.empty() || constraints[0] != 'l') {
        return false;
    }
    std::size_t start = constraints.find(',');
    while (start != std::string::npos) {
        const std::size_t end = constraints.find(',', start + 1);
        values.push_back(constraints.substr(
            start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
        start = end;
    }
    return true;
}

std::pair<double, double> rangeForEepromType(char type) {
    switch (type) {
        case 'B':
            return {0.0, 255.0};
        case 'b':
            return {-128.0, 127.0};
        case 'H':
            return {0.0, 65535.0};
        case 'h':
            return {-32768.0, 32767.0};
        case 'I':
            return {0.0, 4294967295.0};
        case 'i':
            return {-2147483648.0, 2147483647.0};
        case 'q':
            // The nearest doubles: 2^63 - 1 itself is not one.
            return {-9223372036854775808.0, 9223372036854775807.0};
        case 'f':
            return {-static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)};
        case 'd':
            return {-DBL_MAX, DBL_MAX};
        default:
            throw std::runtime_error("Invalid EEPROM type, must be one of [BbHhIifdq]");
    }
}

// Both trees must have the same shape, or this throws. Inside a leaf only the "value" elements are
// copied; differences in its other members, such as the tooltip, are passed over. Checking and
// copying alternate on the way down, so an exception can leave earlier leaves already changed.
void copyMapValues(Json::Value& target, const Json::Value& source) {
    const bool targetLeaf = eepromEntryKind(target) == EepromEntryKind::Leaf;
    const bool sourceLeaf = eepromEntryKind(source) == EepromEntryKind::Leaf;
    if (targetLeaf != sourceLeaf) {
        throw std::runtime_error("Leafiness mismatch");
    }
    if (targetLeaf) {
        Json::Value& to = *member(target, "value");
        const Json::Value& from = *member(source, "value");
        if (to.isArray() != from.isArray() || to.size() != from.size()) {
            throw std::runtime_error("Value size mismatch");
        }
        if (to.isArray()) {
            for (Json::ArrayIndex i = 0; i < to.size(); ++i) {
                to[i] = from[i];
            }
        }
        // A value that is no list has no editor bound to it and stays as it is.
        return;
    }
    if (target.isObject() && source.isObject()) {
        if (target.size() != source.size()) {
            throw std::runtime_error("Member size mismatch");
        }
        // The names are compared in a pass of their own, so a mismatch at this level throws before
        // one of its children is changed. The equal sizes checked above let both iterators advance
        // together.
        auto from = source.begin();
        for (auto to = target.begin(); to != target.end(); ++to, ++from) {
            if (to.name() != from.name()) {
                throw std::runtime_error("Member name mismatch");
            }
        }
        from = source.begin();
        for (auto to = target.begin(); to != target.end(); ++to, ++from) {
            copyMapValues(*to, *from);
        }
        return;
    }
    if (target.isObject() || source.isObject()) {
        throw std::runtime_error("Objectiness mismatch");
    }
}

}  // namespace brindlex
