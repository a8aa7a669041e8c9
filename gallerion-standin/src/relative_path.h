#pragma once

#include <string>

namespace gallerion_standin {

// Whether a path names something below a folder: not empty, not absolute, no
// empty, "." or ".." part, no backslash and no NUL.
bool isPlainRelativePath(const std::string& path);

}  // namespace gallerion_standin
