/*
 * Converts toolheads to their construction names and back through one shared pair of strings, so
 * both directions agree; anything else throws std::invalid_argument.
 */
#include "model/toolhead_names.h"

#include <stdexcept>

namespace {

const char kRight[] = "plastic A";
const char kLeft[] = "plastic B";

[[noreturn]] void invalid() { throw std::invalid_argument("Invalid Toolhead name"); }

}  // namespace

std::string toolheadToConstructionName(Toolhead toolhead) {
    switch (toolhead) {
        case RIGHT_TOOLHEAD:
            return kRight;
        case LEFT_TOOLHEAD:
            return kLeft;
    }
    // Reached when an integer outside the enumerators was cast to Toolhead.
    invalid();
}

Toolhead toolheadFromConstructionName(const std::string& name) {
    if (name == kRight) {
        return RIGHT_TOOLHEAD;
    }
    if (name == kLeft) {
        return LEFT_TOOLHEAD;
    }
    invalid();
}
