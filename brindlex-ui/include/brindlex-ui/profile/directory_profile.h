#pragma once

#include <brindlex-ui/profile/profile.h>

namespace brindlex {

// A custom profile: a folder in the user's profile folder.
class DirectoryProfile : public Profile {
public:
    explicit DirectoryProfile(const QDir& dir);

    bool operator==(const Profile& other) const override;
    QDir copyToDisk(const QDir& parent, const QString& name,
                    const std::vector<Printer::Type>& machineTypes) const override;
    // Copies the folder into a new managed temporary folder and returns the
    // copy's "tessaloom.json".
    QString slicerConfigForService() const override;
    // Removes the folder; links inside it (or the folder itself, when it is
    // a link) are removed as links and their targets stay.
    void deleteFromDisk() const override;
    void edit() const override;
    bool isCustom() const override;
    QString name() const override;
    QString directoryPath() const override;
    int preset() const override;
    Json::Value profileJson() const override;

    // The folder's "tessaloom.json"; fails unless the slicer is the maker's.
    QString slicerConfigPath() const;

    QDir dir() const { return dir_; }

private:
    QDir dir_;
};

}  // namespace brindlex
