/*
 * Writes STL for one mesh alone or for all instances joined into one solid, each placed by its own
 * transform. Saving to a path picks the layout by format, streams through an AtomicFile and
 * commits at the end, while the zaziv format goes to the archive writer instead. Instances without
 * a mesh are passed over.
 */
#include <zaziv/zaziv.h>

#include <ostream>

#include <zaziv/atomic_file.h>
#include <zaziv/io_error.h>
#include <zaziv/mesh.h>

#include "stl_writer.h"

namespace LibZaziv {

void Mesh::writeStlBinary(std::ostream* out, const Transform* transform) const {
    stl::writeBinaryRecords(out, triangles(), transform);
}

void Mesh::writeStlAscii(std::ostream* out, const Transform* transform) const {
    stl::writeAsciiRecords(out, triangles(), transform);
}

void Zaziv::writeStlBinary(std::ostream* out) const {
    // The count precedes the records in the file, so it is summed first, with the same null test
    // as the loop below; meshes of 12 and 8 triangles give 20.
    uint64_t count = 0;
    for (const Instance& instance : instances_) {
        if (instance.mesh()) count += instance.mesh()->triangles().size();
    }
    stl::writeBinaryHeader(out, static_cast<uint32_t>(count));
    for (const Instance& instance : instances_) {
        if (instance.mesh()) instance.mesh()->writeStlBinary(out, &instance.transform());
    }
}

void Zaziv::writeStlAscii(std::ostream* out) const {
    *out << "solid solidname\n";
    for (const Instance& instance : instances_) {
        if (instance.mesh()) instance.mesh()->writeStlAscii(out, &instance.transform());
    }
    *out << "endsolid solidname\n";
}

void Zaziv::write(const std::string& path, const FileFormat* format) const {
    if (format == kFileFormatZaziv) {
        writeZaziv(path);
        return;
    }
    // Formats are compared by address. The check comes before the AtomicFile is made, so an
    // unsupported format opens nothing.
    if (format != kFileFormatStlAscii && format != kFileFormatStlBinary) {
        throw IOError(IOError::kInvalidExportFormat, path);
    }
    const bool binary = format == kFileFormatStlBinary;
    AtomicFile file(path);
    if (!file.isOpen()) throw IOError(IOError::kOpenForWriteFailed, path, file.error());
    if (binary) {
        writeStlBinary(&file.stream());
    } else {
        writeStlAscii(&file.stream());
    }
    if (!file.commit()) throw IOError(IOError::kOpenForWriteFailed, path, file.error());
}

}  // namespace LibZaziv
