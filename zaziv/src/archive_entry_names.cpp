/*
 * Builds entry names in two steps: every mesh name is cleaned and given its suffix, then repeats
 * are numbered in input order, passing over names that other meshes ask for.
 */
#include "archive_entry_names.h"

#include <map>
#include <set>

namespace LibZaziv {

namespace {

std::string safeEntryName(const std::string& meshName) {
    std::string name = meshName;
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0') c = '_';
    }
    return name + ".stl";
}

}  // namespace

std::vector<std::string> assignEntryNames(const std::vector<std::string>& meshNames) {
    std::vector<std::string> wanted;
    wanted.reserve(meshNames.size());
    for (const std::string& name : meshNames) wanted.push_back(safeEntryName(name));
    // A name some mesh asks for is never handed out as another's replacement.
    const std::set<std::string> reserved(wanted.begin(), wanted.end());
    std::set<std::string> taken;
    std::map<std::string, unsigned> nextNumber;
    std::vector<std::string> result;
    result.reserve(meshNames.size());
    for (std::size_t i = 0; i < meshNames.size(); ++i) {
        std::string name = wanted[i];
        if (!taken.insert(name).second) {
            // Cuts off the four characters of ".stl" that safeEntryName appended.
            const std::string stem = name.substr(0, name.size() - 4);
            // The counter is kept per stem, so numbering resumes where it stopped. For "a", "a",
            // "a (1)" the second mesh skips the reserved "a (1).stl" and becomes "a (2).stl"; the
            // third keeps its own name.
            unsigned& n = nextNumber[stem];
            do {
                name = stem + " (" + std::to_string(++n) + ").stl";
            } while (reserved.count(name) || !taken.insert(name).second);
        }
        result.push_back(name);
    }
    return result;
}

}  // namespace LibZaziv
