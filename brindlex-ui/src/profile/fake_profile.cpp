/*
 * Stands for a quality preset as a Profile with no folder behind it. name() and profileJson() work
 * from the preset number alone, while copying, editing, deleting or handing it over as a
 * configuration file throws. A number outside the quality range makes a placeholder with a fixed
 * name.
 */
#include "brindlex-ui/profile/fake_profile.h"

#include "brindlex-ui/profile/profile_json.h"

#include <QCoreApplication>

#include <stdexcept>

namespace brindlex {

namespace {

// Relies on the quality presets being consecutive, with LowQuality the smallest and HighQuality
// the largest.
bool isQualityPreset(int preset) {
    return preset >= Profile::LowQuality && preset <= Profile::HighQuality;
}

}  // namespace

FakeProfile::FakeProfile(int preset) : preset_(preset) {}

bool FakeProfile::operator==(const Profile& other) const {
    const auto* same = dynamic_cast<const FakeProfile*>(&other);
    return same && same->preset_ == preset_;
}

// The std::runtime_error is of the kind CreateProfileDialog::createProfile() catches and logs.
QDir FakeProfile::copyToDisk(const QDir&, const QString&, const std::vector<Printer::Type>&) const {
    throw std::runtime_error("Cannot copy a fake profile to disk");
}

QString FakeProfile::slicerConfigForService() const {
    throw std::runtime_error("Cannot pass a fake profile to Brindlex");
}

void FakeProfile::deleteFromDisk() const {
    throw std::runtime_error("Cannot delete a fake profile");
}

void FakeProfile::edit() const { throw std::runtime_error("Cannot edit a fake profile"); }

bool FakeProfile::isCustom() const { return false; }

QString FakeProfile::name() const {
    static const char* const kNames[] = {
        QT_TRANSLATE_NOOP("brindlex::FakeProfile", "Low"),
        QT_TRANSLATE_NOOP("brindlex::FakeProfile", "Standard"),
        QT_TRANSLATE_NOOP("brindlex::FakeProfile", "High"),
    };
    // The range check comes before the table is indexed, so other numbers never reach kNames.
    const char* text = isQualityPreset(preset_)
                           ? kNames[preset_]
                           : QT_TRANSLATE_NOOP("brindlex::FakeProfile", "Invalid Fake Profile");
    return QCoreApplication::translate("brindlex::FakeProfile", text);
}

int FakeProfile::preset() const { return preset_; }

Json::Value FakeProfile::profileJson() const {
    // A placeholder asks for the slicer without an identifier and fails.
    const auto slicer = static_cast<SlicerConfiguration::Slicer>(isQualityPreset(preset_) ? 0 : 1);
    // Passing allMachineTypes() keeps a preset from being tied to particular printers.
    return makeProfileJson(slicer, allMachineTypes());
}

}  // namespace brindlex
