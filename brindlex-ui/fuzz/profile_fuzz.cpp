// Reads a custom profile's files the way the profile list and the make
// dialog do: the first byte picks the file, the rest is its text.
//   even: "profile.json", read for its slicer and printer types
//   odd:  "tessaloom.json", the slicer settings
// The documented failure of each reader (std::runtime_error) is an answer;
// anything else escaping, or a crash, is a finding.

#include "brindlex-ui/make_dialog/tessaloom_config.h"
#include "brindlex-ui/profile/profile.h"
#include "profile/profile_files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

// A profile whose "profile.json" is the fuzzer's text.
class TextProfile : public brindlex::Profile {
public:
    explicit TextProfile(QByteArray text) : text_(std::move(text)) {}

    bool operator==(const Profile& other) const override { return &other == this; }
    QDir copyToDisk(const QDir&, const QString&,
                    const std::vector<brindlex::Printer::Type>&) const override {
        return QDir();
    }
    QString slicerConfigForService() const override { return QString(); }
    void deleteFromDisk() const override {}
    void edit() const override {}
    bool isCustom() const override { return true; }
    QString name() const override { return QStringLiteral("fuzz"); }
    int preset() const override { return OwnSettings; }
    Json::Value profileJson() const override {
        return brindlex::profile_files::parseProfileJson(text_);
    }

private:
    QByteArray text_;
};

void readProfileJson(const QByteArray& text) {
    const TextProfile profile(text);
    try {
        profile.slicer();
    } catch (const std::runtime_error&) {
    }
    try {
        const std::vector<brindlex::Printer::Type> types = profile.machineTypes();
        for (brindlex::Printer::Type type : types) {
            if (!profile.supportsMachine(type)) std::abort();
        }
    } catch (const std::runtime_error&) {
    }
    if (!profile.supportsMachine(brindlex::Printer::TYPE_UNKNOWN)) std::abort();
}

void readSlicerSettings(const QByteArray& text) {
    static QTemporaryDir* const folder = new QTemporaryDir;
    const QString path = folder->filePath(QStringLiteral("tessaloom.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) std::abort();
    }
    Json::Value document;
    try {
        document = brindlex::readTessaloomConfig(path);
    } catch (const std::runtime_error&) {
        return;
    }
    // What was read is written back whole and reads as the same document.
    brindlex::writeTessaloomConfig(path, document);
    if (brindlex::readTessaloomConfig(path) != document) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray text(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    if (data[0] & 1) {
        readSlicerSettings(text);
    } else {
        readProfileJson(text);
    }
    return 0;
}
