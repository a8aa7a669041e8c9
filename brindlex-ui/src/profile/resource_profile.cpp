/*
 * A read-only profile backed by a Qt resource path. Its JSON can be read and its files copied out,
 * while editing, deleting or passing it to the service throws. copyToDisk() is therefore the way
 * from a built-in profile to one the user can change.
 */
#include "brindlex-ui/profile/resource_profile.h"

#include "brindlex-ui/profile/profile_json.h"
#include "brindlex-ui/util/file_utils.h"
#include "profile/profile_files.h"

#include <QFileInfo>
#include <QResource>

#include <stdexcept>

namespace brindlex {

ResourceProfile::ResourceProfile(const QString& resourcePath) : path_(resourcePath) {}

// A profile of another kind is unequal even when its name is the same.
bool ResourceProfile::operator==(const Profile& other) const {
    const auto* same = dynamic_cast<const ResourceProfile*>(&other);
    return same && same->path_ == path_;
}

QDir ResourceProfile::copyToDisk(const QDir& parent, const QString& name,
                                 const std::vector<Printer::Type>& machineTypes) const {
    // The lambda captures by reference, so it must run before makeProfileCopy() returns.
    return profile_files::makeProfileCopy(parent, name, slicer(), machineTypes, [&] {
        recursiveCopyResource(QResource(path_), parent, name);
        QDir copy = parent;
        if (!copy.cd(name)) throw std::runtime_error("Failed to create QResource copy directory");
        return copy;
    });
}

QString ResourceProfile::slicerConfigForService() const {
    throw std::runtime_error("Cannot pass a resource profile to Brindlex");
}

void ResourceProfile::deleteFromDisk() const {
    throw std::runtime_error("Cannot delete a resource profile");
}

void ResourceProfile::edit() const { throw std::runtime_error("Cannot edit a resource profile"); }

bool ResourceProfile::isCustom() const { return false; }

// baseName() stops at the first dot, so ":/profiles/Fine.v2" is named "Fine".
QString ResourceProfile::name() const { return QFileInfo(path_).baseName(); }

int ResourceProfile::preset() const { return OwnSettings; }

Json::Value ResourceProfile::profileJson() const {
    const QResource resource(path_ + '/' + profile_files::profileJsonName());
    if (!resource.isValid()) {
        throw std::runtime_error("Invalid resource path " + path_.toStdString());
    }
    return profile_files::parseProfileJson(resourceData(resource));
}

}  // namespace brindlex
