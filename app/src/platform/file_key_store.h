#pragma once

#include "platform/user_key_store.h"

#include <QString>

namespace platform {

// The key in a file only its owner can read (0600) in a folder only its owner
// can enter (0700); by default the file "user-data.key" in the program's
// folder of the user's XDG data folder. Used where no desktop keyring answers.
class FileKeyStore : public UserKeyStore {
public:
    // The default folder, read from the environment now.
    FileKeyStore();
    explicit FileKeyStore(const QString& folder);

    QByteArray name() const override;
    // A key file that others may read or write is made owner-only again
    // (with an error line); one owned by another user, or of the wrong size,
    // is refused.
    QByteArray key(bool create) override;

    QString keyFilePath() const;

    static QString defaultFolder();

private:
    QString folder;
};

}  // namespace platform
