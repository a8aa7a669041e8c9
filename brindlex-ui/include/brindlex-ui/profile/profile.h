#pragma once

#include <brindlex/printer.h>
#include <brindlex/slicer_configuration.h>

#include <json/value.h>

#include <QDir>
#include <QString>

#include <vector>

namespace brindlex {

// A slicer profile: one of the quality presets, a built-in profile compiled
// into the library or a custom profile in the user's profile folder. Every
// failure is a std::runtime_error with an English text; nothing is shown to
// the user here.
//
// A profile folder holds "profile.json" (the slicer and the printer types the
// profile is for), the slicer's settings "tessaloom.json" and, in the
// built-in ones, "start.gcode" and "end.gcode".
class Profile {
public:
    Profile() = default;
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    virtual ~Profile();

    // Same kind and same folder, resource or preset.
    virtual bool operator==(const Profile& other) const = 0;
    // Copies the profile into a new folder `name` inside `parent`, whose
    // "profile.json" names this profile's slicer and the given printer types.
    virtual QDir copyToDisk(const QDir& parent, const QString& name,
                            const std::vector<Printer::Type>& machineTypes) const = 0;
    // The path of a snapshot of the slicer settings that the service may read
    // while this profile changes or goes.
    virtual QString slicerConfigForService() const = 0;
    virtual void deleteFromDisk() const = 0;
    // Opens the slicer settings in the desktop's editor; does not wait.
    virtual void edit() const = 0;
    virtual bool isCustom() const = 0;
    virtual QString name() const = 0;
    // The folder of a custom profile; empty for the other kinds.
    virtual QString directoryPath() const;
    // What preset() returns: one of the quality presets, or that the profile
    // carries its own slicer settings.
    enum Preset : int {
        LowQuality = SlicerConfiguration::LOW_QUALITY,
        StandardQuality = SlicerConfiguration::MEDIUM_QUALITY,
        HighQuality = SlicerConfiguration::HIGH_QUALITY,
        OwnSettings = 3
    };

    // Profile::Preset: the quality presets Low, Standard and High, which are
    // also SlicerConfiguration's presets, or OwnSettings.
    virtual int preset() const = 0;
    // The parsed "profile.json".
    virtual Json::Value profileJson() const = 0;

    bool operator!=(const Profile& other) const { return !(*this == other); }

    SlicerConfiguration::Slicer slicer() const;
    std::vector<Printer::Type> machineTypes() const;
    // True for the unknown printer type without reading "profile.json".
    bool supportsMachine(Printer::Type type) const;
};

}  // namespace brindlex
