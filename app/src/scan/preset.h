#pragma once

#include <brindlex/velmarine/scan_types.h>

#include <QPixmap>
#include <QString>

#include <memory>
#include <vector>

namespace Scan {

// A scan preset: the shade of object it suits (its title and description),
// an example picture and the laser intensity threshold that the scan uses
// for such objects. A value: copies are independent; two presets are equal
// when their titles are.
//
// The presets come from the resources, one folder per preset under
// ":/velmarine/presets" named "<order>_<name>", each holding "description"
// (the title line, then the text), "big_example.png" and "overrides.json"
// ({"intensity_threshold": number}).
class Preset {
public:
    Preset(const QString& title, const QString& description, const QPixmap& image,
           brindlex::IntensityThreshold intensityThreshold);
    Preset(const Preset& other);
    Preset& operator=(const Preset& other);
    ~Preset();

    bool operator==(const Preset& other) const;
    bool operator!=(const Preset& other) const { return !(*this == other); }

    const QString& title() const;
    // The whole description text, title line included.
    const QString& description() const;
    const QPixmap& image() const;
    brindlex::IntensityThreshold intensityThreshold() const;

    // The presets of the resources in folder order, read on the first call
    // (and again on a later call while none could be read). Missing or
    // badly named folders and unreadable files are logged.
    static const std::vector<Preset>& allPresets();
    // The presets found in a folder laid out like the resources'.
    static std::vector<Preset> readPresets(const QString& folder);

private:
    struct Record;
    std::unique_ptr<Record> d;
};

// The whole file as UTF-8 text; empty, with the error logged, when it
// cannot be read.
QString readAllUtf8(const QString& path);
// The number "intensity_threshold" of an "overrides.json", truncated to an
// integer; 0, with the error logged, when the file holds no such number.
brindlex::IntensityThreshold getIntensityThreshold(const QString& path);

}  // namespace Scan
