#pragma once

#include <brindlex-ui/profile/profile.h>

#include <QSharedPointer>
#include <QStandardItem>
#include <QStandardItemModel>

#include <memory>

class QFileSystemWatcher;

namespace brindlex {

// The slicer profiles to choose from, one row each: the quality presets Low,
// Standard and High (if asked for), the built-in profiles (if asked for),
// then the custom profiles of the user's profile folder, which the model
// follows as folders come and go.
class ProfileListModel : public QStandardItemModel {
    Q_OBJECT
public:
    // One row: owns its profile and shows its name.
    class Item : public QStandardItem {
    public:
        explicit Item(std::unique_ptr<Profile> profile);
        Profile* profile() const { return profile_.get(); }

    private:
        std::unique_ptr<Profile> profile_;
    };

    ProfileListModel(bool showPresets, bool showBuiltIns, QObject* parent = nullptr);
    ~ProfileListModel() override;

    // The profile of a row; null outside the rows.
    Profile* profileAt(int row) const;
    // The profile of the index's row, or a placeholder (preset 3, owned by
    // the model) when the row lies outside the rows.
    Profile* profileFromIndex(const QModelIndex& index) const;
    // The first custom profile named as the folder, or null.
    Profile* findCustomProfile(const QDir& dir) const;

    // The watcher of the profile folder; null when no folder is set.
    QFileSystemWatcher* watcher() const { return watcher_; }

public slots:
    // Drops the rows of custom profiles whose folders went and appends the
    // folders that came.
    void update();

private:
    QSharedPointer<QDir> directory_;
    Printer::Type printerType_ = Printer::TYPE_UNKNOWN;
    QFileSystemWatcher* watcher_ = nullptr;
    std::unique_ptr<Profile> placeholder_;
};

}  // namespace brindlex
