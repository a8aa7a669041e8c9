/*
 * A combo box over a ProfileListModel whose rows need not have a profile, so currentProfile() can
 * return null and callers must check it. A change of row is announced only if the new row has a
 * profile.
 */
#include "brindlex-ui/profile/profile_combo_box.h"

namespace brindlex {

ProfileComboBox::ProfileComboBox(bool showPresets, bool showBuiltIns, QWidget* parent)
    : QComboBox(parent), model_(new ProfileListModel(showPresets, showBuiltIns, this)) {
    setModel(model_);
    // Done before the connection below, so this first choice does not emit currentProfileChanged.
    setCurrentIndex(1);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ProfileComboBox::indexChanged);
}

Profile* ProfileComboBox::currentProfile() const { return model_->profileAt(currentIndex()); }

bool ProfileComboBox::isIndexEnabled(int row) const {
    const QModelIndex index = model_->index(row, modelColumn(), rootModelIndex());
    return index.isValid() && (model_->flags(index) & Qt::ItemIsEnabled);
}

bool ProfileComboBox::isCurrentIndexEnabled() const { return isIndexEnabled(currentIndex()); }

// The model is refreshed first so that a folder created just now can be found. Only custom
// profiles match, so a built-in one of the same name is passed over.
void ProfileComboBox::selectProfile(const QDir& dir) {
    model_->update();
    update();
    selectRow(dir.dirName(), true);
}

void ProfileComboBox::selectProfile(const QString& profileName) { selectRow(profileName, false); }

void ProfileComboBox::selectRow(const QString& name, bool customOnly) {
    // The first match wins; without one the selection stays.
    for (int row = 0; row < model_->rowCount(); ++row) {
        const Profile* profile = model_->profileAt(row);
        if (profile && (!customOnly || profile->isCustom()) && profile->name() == name) {
            setCurrentIndex(row);
            return;
        }
    }
}

void ProfileComboBox::indexChanged(int index) {
    if (const Profile* profile = model_->profileAt(index)) emit currentProfileChanged(*profile);
}

}  // namespace brindlex
