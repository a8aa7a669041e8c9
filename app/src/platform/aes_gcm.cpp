/*
 * Encrypts and authenticates byte arrays through OpenSSL's EVP interface, and draws random bytes
 * from the same library. Sealing and opening follow the same order: cipher, nonce length, key and
 * nonce, associated data, text, final step. They differ in the tag, which sealing fetches after
 * the final step and opening must supply before it. Failures throw, and the smart pointer frees
 * the context on every way out.
 */
#include "platform/aes_gcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace platform {

namespace {

constexpr int kKeySize = 32;
// The nonce and tag sizes are part of the sealed layout, so changing either makes data sealed
// earlier impossible to open.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) {
        throw std::runtime_error("cannot create a cipher context");
    }
    return context;
}

void check(int result, const char* what) {
    // Success is exactly 1; testing for non-zero would let negative error results through.
    if (result != 1) {
        throw std::runtime_error(what);
    }
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// The non-const data() detaches a shared QByteArray, so writes through this pointer do not reach
// other copies.
unsigned char* bytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }

void requireKey(const QByteArray& key) {
    if (key.size() != kKeySize) {
        throw std::runtime_error("the key is not 256 bits long");
    }
}

}  // namespace

QByteArray randomBytes(int size) {
    QByteArray data(size, '\0');
    if (RAND_bytes(bytes(data), size) != 1) {
        throw std::runtime_error("the system has no random bytes to give");
    }
    return data;
}

QByteArray aesGcmSeal(const QByteArray& key, const QByteArray& plain,
                      const QByteArray& associated) {
    requireKey(key);
    // Each call draws a new nonce, because GCM loses its protection when one is repeated under the
    // same key. Sealing the same text twice therefore gives different results.
    const QByteArray nonce = randomBytes(kNonceSize);
    CipherContext context = newContext();
    EVP_CIPHER_CTX* c = context.get();
    check(EVP_EncryptInit_ex(c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr), "cipher set-up");
    check(EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr), "nonce length");
    check(EVP_EncryptInit_ex(c, nullptr, nullptr, bytes(key), bytes(nonce)), "key set-up");
    int length = 0;
    if (!associated.isEmpty()) {
        // A null output pointer tells OpenSSL that this input is associated data, which enters the
        // tag but produces no output.
        check(EVP_EncryptUpdate(c, nullptr, &length, bytes(associated), associated.size()),
              "associated data");
    }
    QByteArray sealed = nonce;
    // Reserves the whole result up front: 5 bytes of text need 12 + 5 + 16 = 33.
    sealed.resize(kNonceSize + plain.size() + kTagSize);
    unsigned char* out = bytes(sealed) + kNonceSize;
    int written = 0;
    if (!plain.isEmpty()) {
        check(EVP_EncryptUpdate(c, out, &length, bytes(plain), plain.size()), "encryption");
        written = length;
    }
    // Completes the tag, which can be fetched only afterwards. GCM adds no cipher text here, so
    // written stays at the size of the plain text.
    check(EVP_EncryptFinal_ex(c, out + written, &length), "encryption");
    written += length;
    check(EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, kTagSize, out + written), "tag");
    sealed.resize(kNonceSize + written + kTagSize);
    return sealed;
}

QByteArray aesGcmOpen(const QByteArray& key, const QByteArray& sealed,
                      const QByteArray& associated) {
    requireKey(key);
    // 28 bytes is the sealed form of an empty text, so it passes and leaves cipherSize at 0; below
    // that the size would turn negative.
    if (sealed.size() < kNonceSize + kTagSize) {
        throw std::runtime_error("the sealed data is too short");
    }
    const int cipherSize = sealed.size() - kNonceSize - kTagSize;
    const unsigned char* nonce = bytes(sealed);
    const unsigned char* cipher = nonce + kNonceSize;
    QByteArray tag = sealed.right(kTagSize);
    CipherContext context = newContext();
    EVP_CIPHER_CTX* c = context.get();
    check(EVP_DecryptInit_ex(c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr), "cipher set-up");
    check(EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr), "nonce length");
    check(EVP_DecryptInit_ex(c, nullptr, nullptr, bytes(key), nonce), "key set-up");
    int length = 0;
    if (!associated.isEmpty()) {
        check(EVP_DecryptUpdate(c, nullptr, &length, bytes(associated), associated.size()),
              "associated data");
    }
    QByteArray plain(cipherSize, '\0');
    int written = 0;
    if (cipherSize > 0) {
        check(EVP_DecryptUpdate(c, bytes(plain), &length, cipher, cipherSize), "decryption");
        written = length;
    }
    check(EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, kTagSize, bytes(tag)), "tag");
    // The tag is compared here. Until this succeeds, plain holds unverified text, and the throw
    // discards it.
    if (EVP_DecryptFinal_ex(c, bytes(plain) + written, &length) != 1) {
        throw std::runtime_error("the sealed data does not open with this user's key");
    }
    plain.resize(written + length);
    return plain;
}

}  // namespace platform
