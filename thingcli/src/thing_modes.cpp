#include "thing_modes.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>

#include <zaziv/construction.h>
#include <zaziv/file_format.h>
#include <zaziv/instance.h>
#include <zaziv/io_error.h>
#include <zaziv/mesh.h>
#include <zaziv/transform.h>
#include <zaziv/zaziv.h>

#include "thing_tool.h"

namespace thingcli {

const char* const kLeftConstruction = "plastic B";
const char* const kRightConstruction = "plastic A";

namespace {

// The instances of `thing` whose construction is exactly `name`, in order.
LibZaziv::Zaziv onExtruder(const LibZaziv::Zaziv& thing, const std::string& name) {
    LibZaziv::Zaziv result;
    for (const LibZaziv::Instance& instance : thing.instances()) {
        if (instance.construction().name == name) {
            result.addInstance(instance);
        }
    }
    return result;
}

// Writes the thing as ASCII STL to each output in turn; stops at the first
// output that cannot be written.
int writeStls(const LibZaziv::Zaziv& thing, const std::vector<std::string>& outputs) {
    for (const std::string& path : outputs) {
        if (thing.instances().empty()) {
            std::cout << "skipping " << path << ": no instances on specified extruder\n";
            continue;
        }
        std::ofstream out(path);
        if (!out.is_open()) {
            std::cerr << "failed to open " << path << " for writing\n";
            return kStlUnwritable;
        }
        thing.writeStlAscii(&out);
        out.close();
        if (out.fail()) {
            std::cerr << "failed to write " << path << "\n";
            return kStlUnwritable;
        }
    }
    return kSuccess;
}

}  // namespace

int extract(const std::string& input, const std::vector<std::string>& allOutputs,
            const std::vector<std::string>& leftOutputs,
            const std::vector<std::string>& rightOutputs) {
    try {
        LibZaziv::Zaziv thing;
        thing.read(input);
        if (int code = writeStls(onExtruder(thing, kLeftConstruction), leftOutputs)) {
            return code;
        }
        if (int code = writeStls(onExtruder(thing, kRightConstruction), rightOutputs)) {
            return code;
        }
        return writeStls(thing, allOutputs);
    } catch (const LibZaziv::IOError& e) {
        std::cerr << e.formattedString() << "\n";
        return kInputUnreadable;
    }
}

int add(const std::string& output, const std::vector<std::string>& leftInputs,
        const std::vector<std::string>& rightInputs) {
    LibZaziv::Zaziv thing;
    const LibZaziv::Transform identity;
    const LibZaziv::Construction left(kLeftConstruction);
    const LibZaziv::Construction right(kRightConstruction);
    auto addAll = [&](const std::vector<std::string>& inputs,
                      const LibZaziv::Construction& construction) {
        for (const std::string& path : inputs) {
            if (!std::ifstream(path).is_open()) {
                std::cerr << "error reading STL " << path << "\n";
                return kStlUnreadable;
            }
            std::shared_ptr<LibZaziv::Mesh> mesh = LibZaziv::Mesh::fromFileName(path, path);
            if (mesh->triangles().empty()) {
                // The reader gives an empty mesh for a file that is no mesh.
                throw std::runtime_error("no triangles could be read from STL " + path);
            }
            thing.addInstance(LibZaziv::Instance(mesh, identity, construction));
        }
        return kSuccess;
    };
    if (int code = addAll(leftInputs, left)) {
        return code;
    }
    if (int code = addAll(rightInputs, right)) {
        return code;
    }
    try {
        thing.write(output, LibZaziv::kFileFormatZaziv);
    } catch (const LibZaziv::IOError& e) {
        std::cerr << e.formattedString() << "\n";
        return kOutputUnwritable;
    }
    return kSuccess;
}

int listExtruders(const std::string& input) {
    std::set<std::string> names;
    try {
        LibZaziv::Zaziv thing;
        thing.read(input);
        names = thing.construction_names();
    } catch (const LibZaziv::IOError& e) {
        std::cerr << e.formattedString() << "\n";
        return kInputUnreadable;
    }
    const bool left = names.count(kLeftConstruction) > 0;
    const bool right = names.count(kRightConstruction) > 0;
    if (left && right) {
        std::cout << "left, right\n";
    } else if (left) {
        std::cout << "left\n";
    } else if (right) {
        std::cout << "right\n";
    }
    return kSuccess;
}

}  // namespace thingcli
