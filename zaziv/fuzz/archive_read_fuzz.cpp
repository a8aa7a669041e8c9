// Feeds arbitrary bytes to the thing-archive reader as a file. The reader may
// refuse them only with its own exceptions.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include <zaziv/io_error.h>
#include <zaziv/mesh_error.h>
#include <zaziv/version_error.h>
#include <zaziv/zaziv.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/zaziv-fuzz-" + std::to_string(getpid()) + ".zaziv";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    LibZaziv::Zaziv thing;
    try {
        thing.read(path);
    } catch (const LibZaziv::IOError&) {
    } catch (const LibZaziv::VersionError&) {
    } catch (const LibZaziv::MeshError&) {
    }
    std::remove(path.c_str());
    return 0;
}
