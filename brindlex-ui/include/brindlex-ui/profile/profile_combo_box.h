#pragma once

#include <brindlex-ui/profile/profile.h>
#include <brindlex-ui/profile/profile_list_model.h>

#include <QComboBox>

namespace brindlex {

// A combo box over its own ProfileListModel. It starts on row 1 ("Standard"
// when the presets are shown) without announcing it.
class ProfileComboBox : public QComboBox {
    Q_OBJECT
public:
    ProfileComboBox(bool showPresets, bool showBuiltIns, QWidget* parent = nullptr);

    ProfileListModel* profileModel() const { return model_; }
    // The profile of the current row; null without one.
    Profile* currentProfile() const;
    bool isIndexEnabled(int row) const;
    bool isCurrentIndexEnabled() const;

public slots:
    // Refreshes the list, then makes current the custom profile of that
    // folder; the current row stays when there is none.
    void selectProfile(const QDir& dir);
    // Makes current the first profile of any kind with that name.
    void selectProfile(const QString& profileName);
    void indexChanged(int index);

signals:
    void currentProfileChanged(const brindlex::Profile& profile);

private:
    // Makes current the first row with that name (of a custom profile only,
    // if asked); no change without one.
    void selectRow(const QString& name, bool customOnly);

    ProfileListModel* model_;
};

}  // namespace brindlex
