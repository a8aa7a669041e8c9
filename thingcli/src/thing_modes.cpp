#include "thing_modes.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include <zaziv/atomic_file.h>
#include <zaziv/construction.h>
#include <zaziv/file_format.h>
#include <zaziv/instance.h>
#include <zaziv/io_error.h>
#include <zaziv/memory_error.h>
#include <zaziv/mesh.h>
#include <zaziv/transform.h>
#include <zaziv/zaziv.h>

#include "thing_tool.h"

namespace thingcli {

const char* const kLeftConstruction = "plastic B";
const char* const kRightConstruction = "plastic A";

namespace {

// The system's reason for a failure as a line of its own, when it is known.
std::string cause(int systemError) {
    return systemError != 0 ? std::string(std::strerror(systemError)) + "\n" : std::string();
}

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
// output that cannot be written. Each output is replaced only once it is
// whole, so a failure never leaves half a file under its name.
int writeStls(const LibZaziv::Zaziv& thing, const std::vector<std::string>& outputs) {
    for (const std::string& path : outputs) {
        if (thing.instances().empty()) {
            std::cout << "skipping " << path << ": no instances on specified extruder\n";
            continue;
        }
        LibZaziv::AtomicFile out(path);
        if (!out.isOpen()) {
            std::cerr << "failed to open " << path << " for writing\n" << cause(out.error());
            return kStlUnwritable;
        }
        thing.writeStlAscii(&out.stream());
        if (!out.commit()) {
            std::cerr << "failed to write " << path << "\n" << cause(out.error());
            return kStlUnwritable;
        }
    }
    return kSuccess;
}

void reportError(const LibZaziv::IOError& e) {
    std::cerr << e.formattedString() << "\n" << cause(e.systemError);
}

// Reads the archive at `input`; refuses one that the library could read
// only in part, naming every part it left out.
int readWhole(const std::string& input, LibZaziv::Zaziv* thing) {
    thing->read(input);
    const std::vector<LibZaziv::SkippedEntry>& skipped = thing->skippedEntries();
    if (skipped.empty()) {
        return kSuccess;
    }
    for (const LibZaziv::SkippedEntry& entry : skipped) {
        // The zip reader has already said so, without ending its line.
        if (entry.reason == LibZaziv::SkippedEntry::kUnreadableEntry) {
            std::cerr << "\n";
            break;
        }
    }
    for (const LibZaziv::SkippedEntry& entry : skipped) {
        std::cerr << input << ": " << entry.description() << "\n";
    }
    return kInputUnreadable;
}

}  // namespace

int extract(const std::string& input, const std::vector<std::string>& allOutputs,
            const std::vector<std::string>& leftOutputs,
            const std::vector<std::string>& rightOutputs) {
    try {
        LibZaziv::Zaziv thing;
        if (int code = readWhole(input, &thing)) {
            return code;
        }
        if (int code = writeStls(onExtruder(thing, kLeftConstruction), leftOutputs)) {
            return code;
        }
        if (int code = writeStls(onExtruder(thing, kRightConstruction), rightOutputs)) {
            return code;
        }
        return writeStls(thing, allOutputs);
    } catch (const LibZaziv::IOError& e) {
        reportError(e);
        return kInputUnreadable;
    } catch (const LibZaziv::MemoryError& e) {
        std::cerr << e.what() << "\n";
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
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                std::cerr << "error reading STL " << path << "\n" << cause(errno);
                return kStlUnreadable;
            }
            ::close(fd);
            std::shared_ptr<LibZaziv::Mesh> mesh;
            try {
                mesh = LibZaziv::Mesh::fromFileName(path, path);
            } catch (const LibZaziv::MemoryError& e) {
                std::cerr << e.what() << "\n";
                return kStlUnreadable;
            }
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
        reportError(e);
        return kOutputUnwritable;
    }
    return kSuccess;
}

int listExtruders(const std::string& input) {
    std::set<std::string> names;
    try {
        LibZaziv::Zaziv thing;
        if (int code = readWhole(input, &thing)) {
            return code;
        }
        names = thing.construction_names();
    } catch (const LibZaziv::IOError& e) {
        reportError(e);
        return kInputUnreadable;
    } catch (const LibZaziv::MemoryError& e) {
        std::cerr << e.what() << "\n";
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
