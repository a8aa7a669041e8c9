/*
 * Saves instances as a zip archive holding a JSON manifest and one binary STL entry per distinct
 * mesh, and loads such an archive back. Writing gathers the distinct meshes, names them, builds
 * the manifest around those names and feeds the entries to the zip writer in name order. Reading
 * parses the manifest, checks its version, and finds each instance's mesh entry and matrix by
 * name. A bad instance or mesh entry is noted in the skipped list and the load goes on, while a
 * bad manifest, a newer version or a degenerate matrix throws.
 */
#include <zaziv/zaziv.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <ostream>
#include <string_view>
#include <utility>

#include <json/json.h>
#include <zlib.h>

#include <zaziv/atomic_file.h>
#include <zaziv/format_version.h>
#include <zaziv/io_error.h>
#include <zaziv/mesh.h>
#include <zaziv/version_error.h>

#include "archive_entry_names.h"
#include "stl_writer.h"
#include "zip_archive.h"
#include "zip_entry_buffer.h"

namespace LibZaziv {

namespace {

const char kManifestName[] = "manifest.json";
const char kNamespace[] = "http://zaziv.vantrell.invalid/ns/zaziv.0.1.1.1";
const char kArchiveComment[] = "Vantrell Zaziv file";
// Mesh entries are deflated at zlib's default level like every other entry,
// so that a saved archive is the same bytes however its entries were fed.
constexpr int kMeshCompression = Z_DEFAULT_COMPRESSION;

// The member `key` of `value` when `value` is an object that has it.
const Json::Value* member(const Json::Value& value, const std::string& key) {
    // jsoncpp's find throws on a value that is neither an object nor null, so the type is tested
    // first and lookups can be chained on malformed input. The result points into value.
    if (!value.isObject()) return nullptr;
    return value.find(key.data(), key.data() + key.size());
}

// A JSON number as float; values beyond the float range become infinite
// rather than undefined.
float toFloat(const Json::Value& number) {
    const double d = number.asDouble();
    if (d > FLT_MAX) return HUGE_VALF;
    if (d < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(d);
}

// The instance's placement from its "xform"; the default when anything is
// missing or malformed. A degenerate matrix throws MeshError.
Transform readTransform(const Json::Value& instance, const Json::Value& root) {
    // The instance holds only a name: "transform3" is looked up in the root's transformations, and
    // the matrix found there must be four rows of four numbers.
    const Json::Value* xform = member(instance, "xform");
    if (!xform || !xform->isString()) return Transform();
    const Json::Value* transformations = member(root, "transformations");
    const Json::Value* entry =
        transformations ? member(*transformations, xform->asString()) : nullptr;
    const Json::Value* matrix = entry ? member(*entry, "matrix") : nullptr;
    if (!matrix || !matrix->isArray() || matrix->size() != 4) return Transform();
    Eigen::Matrix4f m;
    for (Json::ArrayIndex r = 0; r < 4; ++r) {
        const Json::Value& row = (*matrix)[r];
        if (!row.isArray() || row.size() != 4) return Transform();
        for (Json::ArrayIndex c = 0; c < 4; ++c) {
            if (!row[c].isNumeric()) return Transform();
            m(static_cast<int>(r), static_cast<int>(c)) = toFloat(row[c]);
        }
    }
    return Transform(m);
}

// The result is an object whenever this returns, so callers may look up members at once. Bad
// syntax, too deep nesting and a top-level array all give the same error.
Json::Value parseManifest(const std::vector<char>& text, const std::string& path) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const Json::Exception&) {
        // Nesting deeper than the reader allows.
        parsed = false;
    }
    if (!parsed || !root.isObject()) throw IOError(IOError::kZazivManifestParseFailed, path);
    return root;
}

// Whether an entry is an STL of no triangles, as the writer stores an empty
// mesh: the import gives nothing for it, and rightly so.
bool holdsNoTriangles(const std::vector<char>& bytes) {
    // 80 bytes of header and a 4-byte count. An entry of just this size must hold a zero count;
    // any other count means its records are absent.
    constexpr std::size_t kBinaryHeader = 84;
    if (bytes.size() == kBinaryHeader) {
        return bytes[80] == 0 && bytes[81] == 0 && bytes[82] == 0 && bytes[83] == 0;
    }
    // Text such as "solid a" followed by "endsolid a" passes; an entry of no bytes or only white
    // space does not.
    const std::string_view text(bytes.data(), bytes.size());
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && text.compare(start, 5, "solid") == 0 &&
           text.find("facet") == std::string_view::npos;
}

std::string styledJson(const Json::Value& value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
}

}  // namespace

void Zaziv::writeZaziv(const std::string& path) const {
    AtomicFile file(path);
    if (!file.isOpen()) throw IOError(IOError::kOpenForWriteFailed, path, file.error());

    // Entry names per distinct mesh, given in order of first use so that the
    // same thing always gets the same names.
    std::vector<std::shared_ptr<Mesh>> meshes;
    // Instances with meshes A, B, A give A index 0 and B index 1; emplace does nothing for a mesh
    // already present. A null mesh is a key like the rest, so instances without a mesh share one
    // entry of no triangles.
    std::map<const Mesh*, std::size_t> meshIndex;
    for (const Instance& instance : instances_) {
        const Mesh* mesh = instance.mesh().get();
        if (meshIndex.emplace(mesh, meshes.size()).second) meshes.push_back(instance.mesh());
    }
    std::vector<std::string> meshNames;
    meshNames.reserve(meshes.size());
    for (const auto& mesh : meshes) meshNames.push_back(mesh ? mesh->name() : std::string());
    const std::vector<std::string> entryNames = assignEntryNames(meshNames);

    Json::Value manifest(Json::objectValue);
    manifest["namespace"] = kNamespace;
    manifest["attribution"]["author"] = "Unknown";
    manifest["attribution"]["license"] = "Unknown";
    // These four stay null until a member is assigned, so saving without instances stores null for
    // them, which read accepts as no instances.
    manifest["objects"] = Json::Value();
    manifest["transformations"] = Json::Value();
    manifest["instances"] = Json::Value();
    manifest["constructions"] = Json::Value();
    for (const std::string& name : entryNames) manifest["objects"][name] = Json::objectValue;
    for (std::size_t i = 0; i < instances_.size(); ++i) {
        const Instance& instance = instances_[i];
        // Numbered from 1; the same number ties an instance to its transform.
        const std::string number = std::to_string(i + 1);
        const Eigen::Matrix4f m = instance.transform().asAffine3f().matrix();
        Json::Value matrix(Json::arrayValue);
        for (int r = 0; r < 4; ++r) {
            Json::Value row(Json::arrayValue);
            for (int c = 0; c < 4; ++c) row.append(static_cast<double>(m(r, c)));
            matrix.append(row);
        }
        manifest["transformations"]["transform" + number]["matrix"] = matrix;
        Json::Value& entry = manifest["instances"]["instance" + number];
        entry["object"] = entryNames[meshIndex[instance.mesh().get()]];
        entry["scale"] = "mm";
        entry["xform"] = "transform" + number;
        entry["construction"] = instance.construction().name;
        // Assigning the same name again leaves one member, so a shared construction appears once.
        manifest["constructions"][instance.construction().name] = Json::objectValue;
    }
    const std::string manifestText = styledJson(manifest);

    // Entries go into the archive in ascending byte order of their names.
    std::map<std::string, std::size_t> order;
    for (std::size_t i = 0; i < entryNames.size(); ++i) order[entryNames[i]] = i;
    // One past the last mesh index, which marks the manifest in the loop below.
    order[kManifestName] = meshes.size();

    ZipWriter zip;
    ZipEntryBuffer entryBuffer(zip);
    std::ostream entry(&entryBuffer);
    for (const auto& named : order) {
        bool added;
        if (named.second == meshes.size()) {
            added = zip.addEntry(named.first, manifestText.data(), manifestText.size());
        } else {
            static const std::vector<Triangle> kNoTriangles;
            const Mesh* mesh = meshes[named.second].get();
            const std::vector<Triangle>& triangles = mesh ? mesh->triangles() : kNoTriangles;
            // The mesh alone with the default placement, so the stored
            // normals are recomputed from the corners. The records go to the
            // compressor batch by batch, never whole in memory.
            const Transform identity;
            // The size is given ahead and must equal what is written next: 12 triangles take 80 +
            // 4 + 600 = 684 bytes.
            added = zip.openEntry(named.first,
                                  stl::kHeaderSize + 4 + stl::kRecordSize * triangles.size(),
                                  kMeshCompression);
            if (added) {
                stl::writeBinaryHeader(&entry, static_cast<uint32_t>(triangles.size()));
                stl::writeBinaryRecords(&entry, triangles, &identity);
                // A failed write shows in the stream's state, so that is checked before the entry
                // is closed.
                added = entry.good() && zip.closeEntry();
            }
        }
        if (!added) throw IOError(IOError::kOpenForWriteFailed, path);
    }
    std::vector<char> archive;
    // Nothing is written to the file's stream until the whole archive is built, so a failure up to
    // here leaves it unwritten.
    if (!zip.finish(kArchiveComment, &archive)) throw IOError(IOError::kOpenForWriteFailed, path);
    file.stream().write(archive.data(), static_cast<std::streamsize>(archive.size()));
    if (!file.commit()) throw IOError(IOError::kOpenForWriteFailed, path, file.error());
}

void Zaziv::read(const std::string& path) {
    // Emptied first and filled only by the swaps at the end, so a throw anywhere in between leaves
    // no instances and no skipped entries.
    instances_.clear();
    skipped_.clear();
    std::vector<std::string> unreadable;
    const ZipEntries entries = readZipEntries(path, ZipReadLimits(), &unreadable);
    const auto manifestEntry = entries.find(kManifestName);
    if (manifestEntry == entries.end()) throw IOError(IOError::kZazivManifestMissing, path);
    const Json::Value root = parseManifest(manifestEntry->second, path);

    std::string ns;
    // A missing or null namespace is passed on as an empty string; any other type that is not a
    // string is refused.
    if (const Json::Value* value = member(root, "namespace")) {
        if (value->isString()) {
            ns = value->asString();
        } else if (!value->isNull()) {
            throw IOError(IOError::kZazivManifestParseFailed, path);
        }
    }
    const Vantrell::Version version = fromNamespace(ns);
    // Older versions are read; only a newer one is refused.
    if (version > getCurrentZazivVersion()) throw VersionError(version);

    std::vector<SkippedEntry> skipped;
    // Damaged archive entries are listed whether or not an instance uses them.
    for (const std::string& name : unreadable) {
        skipped.push_back(SkippedEntry{SkippedEntry::kUnreadableEntry, name});
    }
    InstanceList result;
    const Json::Value* instances = member(root, "instances");
    if (instances && !instances->isNull() && !instances->isObject()) {
        throw IOError(IOError::kZazivManifestParseFailed, path);
    }
    if (instances && instances->isObject()) {
        std::map<std::string, std::shared_ptr<Mesh>> meshes;
        static const std::vector<char> kNoBytes;
        // Members come sorted by key, so "instance10" is handled before "instance2".
        for (const std::string& key : instances->getMemberNames()) {
            const Json::Value& instance = (*instances)[key];
            const Json::Value* object = member(instance, "object");
            const Json::Value* construction = member(instance, "construction");
            // Only this instance is left out. A missing or null construction is allowed and
            // becomes an empty name.
            if (!object || !object->isString() ||
                (construction && !construction->isString() && !construction->isNull())) {
                skipped.push_back(SkippedEntry{SkippedEntry::kInvalidInstance, key});
                continue;
            }
            const std::string objectName = object->asString();
            // A reference into the cache: the first instance naming an object loads it and reports
            // its problems, later ones share the same mesh.
            std::shared_ptr<Mesh>& mesh = meshes[objectName];
            if (!mesh) {
                const auto entry = entries.find(objectName);
                const std::vector<char>& bytes = entry == entries.end() ? kNoBytes : entry->second;
                // Without an entry the mesh is made from no bytes, and the instance is still added
                // with its name and placement.
                mesh = Mesh::fromMemory(bytes, objectName, "stl");
                if (entry == entries.end()) {
                    // An entry already listed as damaged is not listed again.
                    if (std::find(unreadable.begin(), unreadable.end(), objectName) ==
                        unreadable.end()) {
                        skipped.push_back(SkippedEntry{SkippedEntry::kMissingMesh, objectName});
                    }
                } else if (mesh->triangles().empty() && !holdsNoTriangles(bytes)) {
                    skipped.push_back(SkippedEntry{SkippedEntry::kUnreadableMesh, objectName});
                }
            }
            // A degenerate matrix throws from here and ends the whole read.
            const Transform transform = readTransform(instance, root);
            const std::string constructionName =
                construction && construction->isString() ? construction->asString() : std::string();
            result.push_back(Instance(mesh, transform, Construction(constructionName), objectName));
        }
    }
    instances_.swap(result);
    skipped_.swap(skipped);
}

}  // namespace LibZaziv
