#pragma once

#include <string>

namespace spoolgate {

// The print hand-off folder that a job's port data names. The port data
// comes from outside, so only the render filter's layout is taken: below
// the hand-off root, a folder "vantrell_" + 32 hexadecimal digits that is a
// real folder of this user, writable by nobody else, holding the thing file
// "My 3D Print.zaziv" as a regular file; no part may be a link. The folder
// stays open, so the checks hold for what is done in it afterwards.
class HandoffFolder {
public:
    HandoffFolder() = default;
    ~HandoffFolder();
    HandoffFolder(const HandoffFolder&) = delete;
    HandoffFolder& operator=(const HandoffFolder&) = delete;

    // The port data as UTF-16 (without terminator) and the hand-off root.
    // False when the data names anything else.
    bool open(const std::u16string& portData, const std::string& root);

    // The path of the thing file, as the service is to read it.
    const std::string& thingPath() const { return thingPath_; }
    const std::string& folderPath() const { return folderPath_; }

    // Renames the thing file to `fileName` (one component) in the folder,
    // never replacing a file that is there; the thing path follows.
    bool renameThing(const std::string& fileName);
    // The settings file's text; false when it is missing, not a regular
    // file, a link or larger than `limit` bytes.
    bool readSettings(std::string* text, std::size_t limit = 1 << 20) const;

private:
    int folder_ = -1;
    std::string folderPath_;
    std::string thingName_;
    std::string thingPath_;
};

// The UTF-8 form of UTF-16 text; false for a lone surrogate or a zero unit.
bool strictUtf8(const std::u16string& text, std::string* utf8);

// The document's name as one safe file name with the suffix ".zaziv", or
// "" when the name is not one plain file-name component: empty, "." or
// "..", holding a path separator, a drive colon, a control character or a
// character file names cannot hold, not valid text, or too long.
std::string documentFileName(const std::u16string& document);

}  // namespace spoolgate
