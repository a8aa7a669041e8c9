/*
 * Decides from the text alone, without looking at the disk, whether a path stays below the folder
 * it will be joined to. Symbolic links are therefore left to the caller.
 */
#include "relative_path.h"

namespace gallerion_standin {

bool isPlainRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos) {
        return false;
    }
    std::string::size_type start = 0;
    while (true) {
        const auto end = path.find('/', start);
        // Whole parts are compared, so "a..b" passes and "a/../b" does not. "a//b" and "a/" fail
        // because they contain an empty part.
        const std::string part = path.substr(start, end == std::string::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

}  // namespace gallerion_standin
