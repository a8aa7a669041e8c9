/*
 * A profile that is a folder on disk and takes its name from that folder. Nothing read from the
 * folder is cached: slicer() goes through profileJson(), which opens and parses the file on each
 * call, so edits on disk count at once and a missing or malformed file throws. Copying, preparing
 * a job and editing all ask for the slicer before they touch other files.
 */
#include "brindlex-ui/profile/directory_profile.h"

#include "brindlex-ui/core/temporary_dir.h"
#include "brindlex-ui/profile/profile_json.h"
#include "brindlex-ui/util/file_utils.h"
#include "profile/profile_files.h"

#include <QFile>

#include <stdexcept>

namespace brindlex {

DirectoryProfile::DirectoryProfile(const QDir& dir) : dir_(dir) {}

bool DirectoryProfile::operator==(const Profile& other) const {
    // A profile that is not a DirectoryProfile makes the cast give null and so compares unequal.
    const auto* same = dynamic_cast<const DirectoryProfile*>(&other);
    return same && same->dir_ == dir_;
}

// slicer() is evaluated as an argument, before makeProfileCopy() is entered. The lambda runs
// inside that function, which cleans up if the copying throws.
QDir DirectoryProfile::copyToDisk(const QDir& parent, const QString& name,
                                  const std::vector<Printer::Type>& machineTypes) const {
    // The template is read first: a broken one makes nothing.
    return profile_files::makeProfileCopy(parent, name, slicer(), machineTypes,
                                          [&] { return recursiveCopyRename(parent, dir_, name); });
}

QString DirectoryProfile::slicerConfigForService() const {
    const int kind = static_cast<int>(slicer());
    if (kind != SlicerConfiguration::TESSALOOM) {
        throw std::runtime_error(kind == 1 ? "Invalid slicer" : "Unexpected error");
    }
    // A fresh folder per job: later edits of the profile never reach a job
    // that has started.
    const QDir copy = recursiveCopy(TemporaryDir::managedDir(), dir_);
    // The path points into the copy, not into dir_.
    return copy.absoluteFilePath(profile_files::slicerSettingsName());
}

void DirectoryProfile::deleteFromDisk() const { recursiveDelete(dir_); }

void DirectoryProfile::edit() const {
    // Value 1 gets its own message here; slicerConfigPath() throws for the other values that are
    // not TESSALOOM.
    if (static_cast<int>(slicer()) == 1) throw std::runtime_error("Unknown profile type");
    profile_files::openInEditor(slicerConfigPath());
}

bool DirectoryProfile::isCustom() const { return true; }

QString DirectoryProfile::name() const { return dir_.dirName(); }

QString DirectoryProfile::directoryPath() const { return dir_.absolutePath(); }

int DirectoryProfile::preset() const { return OwnSettings; }

Json::Value DirectoryProfile::profileJson() const {
    QFile file(dir_.absoluteFilePath(profile_files::profileJsonName()));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("profile.json is missing");
    return profile_files::parseProfileJson(file.readAll());
}

QString DirectoryProfile::slicerConfigPath() const {
    if (slicer() != SlicerConfiguration::TESSALOOM) {
        throw std::runtime_error("Slicer type is not Tessaloom");
    }
    return dir_.absoluteFilePath(profile_files::slicerSettingsName());
}

}  // namespace brindlex
