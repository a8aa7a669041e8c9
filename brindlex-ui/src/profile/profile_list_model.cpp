/*
 * Fills an item model with quality presets, built-in resource profiles and the folders of the
 * user's profile directory, in that order. Presets and built-ins are added once, at construction.
 * update() brings the custom rows in line with the disk, first at the end of construction and then
 * whenever the directory watcher fires. Each item owns its profile, so a pointer from a lookup
 * must not be kept past the removal of its row.
 */
#include "brindlex-ui/profile/profile_list_model.h"

#include "brindlex-ui/profile/directory_profile.h"
#include "brindlex-ui/profile/fake_profile.h"
#include "brindlex-ui/profile/global_profile_directory.h"
#include "brindlex-ui/profile/resource_profile.h"

#include <QFileSystemWatcher>

namespace brindlex {

namespace {

const char* const kBuiltInRoot = ":/profiles";

}  // namespace

ProfileListModel::Item::Item(std::unique_ptr<Profile> profile) : profile_(std::move(profile)) {
    setText(profile_->name());
    setEditable(false);
}

ProfileListModel::ProfileListModel(bool showPresets, bool showBuiltIns, QObject* parent)
    : QStandardItemModel(parent),
      directory_(safeGetGlobalProfileDirectory()),
      placeholder_(std::make_unique<FakeProfile>(Profile::OwnSettings)) {
    if (showPresets) {
        for (int preset = Profile::LowQuality; preset <= Profile::HighQuality; ++preset) {
            appendRow(new Item(std::make_unique<FakeProfile>(preset)));
        }
    }
    if (showBuiltIns) {
        const QDir root(kBuiltInRoot);
        for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            appendRow(new Item(std::make_unique<ResourceProfile>(root.filePath(name))));
        }
    }
    // Without a profile directory there is nothing to watch, and update() adds no custom rows.
    if (directory_) {
        watcher_ = new QFileSystemWatcher(this);
        watcher_->addPath(directory_->absolutePath());
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &ProfileListModel::update);
    }
    update();
}

ProfileListModel::~ProfileListModel() = default;

Profile* ProfileListModel::profileAt(int row) const {
    auto* found = dynamic_cast<Item*>(item(row, 0));
    return found ? found->profile() : nullptr;
}

Profile* ProfileListModel::profileFromIndex(const QModelIndex& index) const {
    if (index.row() >= 0 && index.row() < rowCount()) {
        if (Profile* profile = profileAt(index.row())) return profile;
    }
    // An invalid index, whose row is -1, gets the model's own placeholder instead of null.
    return placeholder_.get();
}

Profile* ProfileListModel::findCustomProfile(const QDir& dir) const {
    const QString name = dir.dirName();
    for (int row = 0; row < rowCount(); ++row) {
        Profile* profile = profileAt(row);
        if (profile && profile->isCustom() && profile->name() == name) return profile;
    }
    return nullptr;
}

void ProfileListModel::update() {
    QStringList folders;
    if (directory_) {
        folders = directory_->entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    }
    // The loop header has no increment because removeRow() moves the next row into the current
    // index; stepping on would skip it.
    for (int row = 0; row < rowCount();) {
        Profile* profile = profileAt(row);
        if (!profile || !profile->isCustom()) {
            // Taking each matched name off the list leaves only new folders for the second loop.
            // With rows A and B and folders B and C, A is removed, B stays and C is appended.
            ++row;
        } else if (folders.removeOne(profile->name())) {
            ++row;
        } else {
            removeRow(row);
        }
    }
    if (!directory_) return;
    for (const QString& name : folders) {
        auto profile = std::make_unique<DirectoryProfile>(QDir(directory_->absoluteFilePath(name)));
        const bool enabled = profile->supportsMachine(printerType_);
        auto* row = new Item(std::move(profile));
        row->setEnabled(enabled);
        appendRow(row);
    }
}

}  // namespace brindlex
