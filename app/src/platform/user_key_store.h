#pragma once

#include <QByteArray>

namespace platform {

// Where the current user's random 256-bit key for sealing stored secrets is
// kept.
class UserKeyStore {
public:
    virtual ~UserKeyStore();

    // The store's name, recorded in every sealed text: "keyring" or "file".
    virtual QByteArray name() const = 0;

    // The user's key. With `create`, a missing key is made and stored first.
    // Throws std::runtime_error when the store cannot be reached or, without
    // `create`, holds no key.
    virtual QByteArray key(bool create) = 0;
};

}  // namespace platform
