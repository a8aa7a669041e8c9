/*
 * Constructors, assignment and destructor of a construction, whose name both the naming and the
 * copying constructor set.
 */
#include <zaziv/construction.h>

namespace LibZaziv {

Construction::Construction() = default;
Construction::Construction(const std::string& name) : name(name) {}
Construction::Construction(const Construction& other) : name(other.name) {}
Construction& Construction::operator=(const Construction& other) = default;
Construction::~Construction() = default;

}  // namespace LibZaziv
