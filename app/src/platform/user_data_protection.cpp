/*
 * Seals secrets into printable text and opens them again, using a key from one of several stores.
 * Sealing takes the first store that yields a key and writes that store's name into the text;
 * opening reads the name and asks only that store. Keys are fetched once per store and cached for
 * the object's life. The cache and the choice are changed without a lock, so threads must not
 * share an object unguarded.
 */
#include "platform/user_data_protection.h"

#include "platform/aes_gcm.h"
#include "platform/file_key_store.h"
#include "platform/keyring_key_store.h"

#include <brindlex/log.h>

#include <openssl/crypto.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

namespace {

// Stored texts are recognized by this prefix, so changing it would make earlier ones count as
// unsealed.
const QByteArray kPrefix = QByteArrayLiteral("protected1:");

// The key of one store, cleared from memory when it goes.
struct CachedKey {
    QByteArray bytes;
    ~CachedKey() {
        if (!bytes.isEmpty()) {
            OPENSSL_cleanse(bytes.data(), bytes.size());
        }
    }
};

}  // namespace

class UserDataProtection::Private {
public:
    // The stores in the order they are tried for new secrets; a sealed text
    // is opened with the store it names.
    std::vector<std::unique_ptr<UserKeyStore>> stores;
    // Points into stores, which only the constructors fill; null until choose succeeds.
    UserKeyStore* chosen = nullptr;
    std::map<QByteArray, CachedKey> keys;

    UserKeyStore* storeNamed(const QByteArray& name) {
        for (auto& store : stores) {
            if (store->name() == name) {
                return store.get();
            }
        }
        return nullptr;
    }

    const QByteArray& keyOf(UserKeyStore* store, bool create) {
        // Adds an empty entry when there is none. If the store then throws, the entry stays empty
        // and the next call asks the store again.
        CachedKey& cached = keys[store->name()];
        if (cached.bytes.isEmpty()) {
            cached.bytes = store->key(create);
        }
        return cached.bytes;
    }

    // The first store that gives a key, remembered for the object's life.
    UserKeyStore* choose() {
        if (chosen != nullptr) {
            return chosen;
        }
        std::string reasons;
        for (auto& store : stores) {
            try {
                // With create set, a store that has no key yet makes one here.
                keyOf(store.get(), true);
                chosen = store.get();
                // A later store is reached only after the earlier ones failed, so reasons is
                // filled by now.
                if (store != stores.front()) {
                    BRINDLEX_LOG_INFO << "No desktop keyring answers (" << reasons
                                      << "); stored secrets are sealed with the key file"
                                      << std::endl;
                }
                return chosen;
            } catch (const std::runtime_error& e) {
                if (!reasons.empty()) {
                    reasons += "; ";
                }
                reasons += e.what();
            }
        }
        throw std::runtime_error("no key to seal with: " + reasons);
    }
};

UserDataProtection::UserDataProtection() : d(new Private) {
    // The order matters: the key file serves new secrets only when the keyring gives no key.
    d->stores.push_back(std::make_unique<KeyringKeyStore>());
    d->stores.push_back(std::make_unique<FileKeyStore>());
}

UserDataProtection::UserDataProtection(std::unique_ptr<UserKeyStore> store) : d(new Private) {
    d->stores.push_back(std::move(store));
}

UserDataProtection::~UserDataProtection() = default;

bool UserDataProtection::isProtected(const QByteArray& text) { return text.startsWith(kPrefix); }

// More than a getter: the first call may create a key, and it throws when no store gives one.
QByteArray UserDataProtection::storeName() { return d->choose()->name(); }

QByteArray UserDataProtection::protect(const QByteArray& data, const QByteArray& purpose) {
    UserKeyStore* store = d->choose();
    const QByteArray header = kPrefix + store->name() + ':';
    // Header and purpose are bound in as associated data, so a text with an altered store name, or
    // one opened for another purpose, fails the tag check. With the file store and the purpose
    // "mail" they read "protected1:file:mail".
    const QByteArray sealed = aesGcmSeal(d->keyOf(store, true), data, header + purpose);
    return header + sealed.toBase64();
}

QByteArray UserDataProtection::unprotect(const QByteArray& text, const QByteArray& purpose) {
    if (!isProtected(text)) {
        throw std::runtime_error("the text is not sealed");
    }
    // The search starts behind the prefix, which itself ends in a colon. In "protected1:file:AAAA"
    // the prefix takes 11 characters and the colon is found at 15, so the name is the 4 characters
    // "file".
    const int colon = text.indexOf(':', kPrefix.size());
    if (colon < 0) {
        throw std::runtime_error("the sealed text names no key store");
    }
    const QByteArray storeName = text.mid(kPrefix.size(), colon - kPrefix.size());
    UserKeyStore* store = d->storeNamed(storeName);
    if (store == nullptr) {
        throw std::runtime_error("the sealed text names an unknown key store");
    }
    // The abort option reports characters outside the Base64 alphabet as an error; by default Qt
    // would skip them.
    const QByteArray::FromBase64Result sealed = QByteArray::fromBase64Encoding(
        text.mid(colon + 1), QByteArray::AbortOnBase64DecodingErrors);
    if (!sealed) {
        throw std::runtime_error("the sealed text is damaged");
    }
    const QByteArray header = text.left(colon + 1);
    try {
        // create is false because a fresh key could not open an old text; a missing key has to
        // fail instead.
        return aesGcmOpen(d->keyOf(store, false), *sealed, header + purpose);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("cannot open the sealed text: ") + e.what());
    }
}

}  // namespace platform
