#pragma once

#include <memory>
#include <string>

namespace brindlex {

// A firmware version: major and minor number, the display text and, for the
// versions offered for download, a description.
class FirmwareVersion {
public:
    // Invalid, with major and minor -1 and empty texts.
    FirmwareVersion();
    // A valid version whose display text is "major.minor".
    FirmwareVersion(int major, int minor);
    // Read from a display text such as "7.5" (further ".n" parts are kept in
    // the text but not read). A text of another form gives an invalid
    // version that keeps the text.
    explicit FirmwareVersion(const std::string& text);
    // As above, with the description the service gives the version.
    FirmwareVersion(const std::string& text, const std::string& description);

    FirmwareVersion(const FirmwareVersion& other);
    FirmwareVersion& operator=(const FirmwareVersion& other);
    ~FirmwareVersion();

    bool valid() const;
    int major() const;
    int minor() const;
    // The display text (UTF-8).
    const std::string& str() const;
    const std::string& description() const;

    bool operator==(const FirmwareVersion& other) const;
    bool operator!=(const FirmwareVersion& other) const { return !(*this == other); }
    // Invalid versions first, then by major, minor and text.
    bool operator<(const FirmwareVersion& other) const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
