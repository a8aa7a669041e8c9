#pragma once

#include <brindlex-ui/profile/profile.h>

namespace brindlex {

// A read-only built-in profile under ":/profiles", used as the template of
// new custom profiles.
class ResourceProfile : public Profile {
public:
    // resourcePath: ":/profiles/" followed by the profile's name.
    explicit ResourceProfile(const QString& resourcePath);

    bool operator==(const Profile& other) const override;
    QDir copyToDisk(const QDir& parent, const QString& name,
                    const std::vector<Printer::Type>& machineTypes) const override;
    QString slicerConfigForService() const override;
    void deleteFromDisk() const override;
    void edit() const override;
    bool isCustom() const override;
    QString name() const override;
    int preset() const override;
    Json::Value profileJson() const override;

    QString resourcePath() const { return path_; }

private:
    QString path_;
};

}  // namespace brindlex
