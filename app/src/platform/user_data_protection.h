#pragma once

#include "platform/user_key_store.h"

#include <QByteArray>

#include <memory>

namespace platform {

// Seals small secrets of the current user (the sharing-service access token)
// for storage in the settings file, so that the file never holds them in the
// clear: AES-256-GCM under a random key of the user, kept in the desktop
// keyring or, where no keyring answers, in an owner-only key file.
//
// A sealed text reads "protected1:<store>:<base64>", <store> naming where
// the key is ("keyring" or "file"). The purpose given to protect must be
// given again to unprotect, so a text sealed for one setting does not open
// as another.
class UserDataProtection {
public:
    // The desktop keyring, and the key file when the keyring does not answer.
    UserDataProtection();
    // Only this store (tests, and programs that want one).
    explicit UserDataProtection(std::unique_ptr<UserKeyStore> store);
    ~UserDataProtection();

    UserDataProtection(const UserDataProtection&) = delete;
    UserDataProtection& operator=(const UserDataProtection&) = delete;

    // The sealed text. Throws std::runtime_error when no key can be had.
    QByteArray protect(const QByteArray& data, const QByteArray& purpose);

    // The data of a sealed text. Throws std::runtime_error, whose text never
    // holds any of the data, when the text is not sealed, its key cannot be
    // had, or it does not open with the key and purpose.
    QByteArray unprotect(const QByteArray& sealed, const QByteArray& purpose);

    // Whether the text has the form of a sealed text (opening it may still
    // fail).
    static bool isProtected(const QByteArray& text);

    // The name of the store the next protect uses, asking the stores when
    // none has been chosen yet.
    QByteArray storeName();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace platform
