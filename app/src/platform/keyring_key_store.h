#pragma once

#include "platform/user_key_store.h"

#include <QString>

namespace platform {

// The key in the desktop keyring (the Secret Service of the session), under
// the program's own service name. Each request waits for the keyring's answer
// in a local event loop, for at most the given time.
class KeyringKeyStore : public UserKeyStore {
public:
    explicit KeyringKeyStore(int timeoutMs = 10000);

    QByteArray name() const override;
    QByteArray key(bool create) override;

    // The keyring's service and entry names of the key.
    static QString serviceName();
    static QString entryName();

private:
    int timeoutMs;
};

}  // namespace platform
