// Feeds arbitrary bytes to what the monitor reads from outside during a job
// hand-off: the port data as a path (against a hand-off root that holds one
// real hand-off folder), the same units as a document name, and the bytes as
// a settings file. Nothing may be taken that lies outside the layout, and a
// document name may only ever give one plain file name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "handoff_folder.h"
#include "job_settings.h"

namespace {

struct Root {
    Root() {
        char pattern[] = "/tmp/spoolgate-fuzz-XXXXXX";
        path = mkdtemp(pattern);
        folder = path + "/vantrell_0123456789abcdef0123456789ABCDEF";
        mkdir(folder.c_str(), 0700);
        for (const char* name : {"/My 3D Print.zaziv", "/settings.json"}) {
            if (FILE* file = std::fopen((folder + name).c_str(), "w")) std::fclose(file);
        }
    }
    std::string path;
    std::string folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Root root;
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(&units[0], data, units.size() * 2);

    spoolgate::HandoffFolder folder;
    if (folder.open(units, root.path)) {
        // Only the one real folder's thing file is ever taken.
        if (folder.thingPath() != root.folder + "/My 3D Print.zaziv") std::abort();
    }
    const std::string name = spoolgate::documentFileName(units);
    if (!name.empty() &&
        (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
         name.size() > 255 || name == "." || name == "..")) {
        std::abort();
    }
    spoolgate::JobSettings settings;
    if (spoolgate::JobSettings::fromText(std::string(reinterpret_cast<const char*>(data), size),
                                         &settings) &&
        !settings.configuration) {
        std::abort();
    }
    return 0;
}
