/*
 * Keeps the list of placed instances and collects the distinct meshes and construction names found
 * in it.
 */
#include <zaziv/zaziv.h>

namespace LibZaziv {

Zaziv::Zaziv() = default;
Zaziv::Zaziv(const Zaziv& other) = default;
Zaziv& Zaziv::operator=(const Zaziv& other) = default;
Zaziv::~Zaziv() = default;

void Zaziv::addInstance(const Instance& instance) { instances_.push_back(instance); }

void Zaziv::clear() { instances_.clear(); }

const Zaziv::InstanceList& Zaziv::instances() const { return instances_; }

const std::vector<SkippedEntry>& Zaziv::skippedEntries() const { return skipped_; }

std::set<std::string> Zaziv::construction_names() const {
    std::set<std::string> names;
    for (const Instance& instance : instances_) names.insert(instance.construction().name);
    return names;
}

// Distinct by pointer, not content: a mesh shared by several instances appears once, equal meshes
// held separately appear separately. Instances without a mesh add a null pointer.
std::set<std::shared_ptr<Mesh>> Zaziv::meshes() const {
    std::set<std::shared_ptr<Mesh>> result;
    for (const Instance& instance : instances_) result.insert(instance.mesh());
    return result;
}

}  // namespace LibZaziv
