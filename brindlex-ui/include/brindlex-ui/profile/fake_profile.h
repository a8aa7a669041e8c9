#pragma once

#include <brindlex-ui/profile/profile.h>

namespace brindlex {

// A quality preset (Profile::LowQuality, StandardQuality, HighQuality): no
// files; the make dialog builds its settings from the preset configuration.
// Any other value is a placeholder named "Invalid Fake Profile".
class FakeProfile : public Profile {
public:
    explicit FakeProfile(int preset);

    bool operator==(const Profile& other) const override;
    QDir copyToDisk(const QDir& parent, const QString& name,
                    const std::vector<Printer::Type>& machineTypes) const override;
    QString slicerConfigForService() const override;
    void deleteFromDisk() const override;
    void edit() const override;
    bool isCustom() const override;
    QString name() const override;
    int preset() const override;
    // The maker's slicer and every printer type, built in memory.
    Json::Value profileJson() const override;

private:
    int preset_;
};

}  // namespace brindlex
