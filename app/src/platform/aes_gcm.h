#pragma once

#include <QByteArray>

namespace platform {

// AES-256-GCM with a random 96-bit nonce. The sealed form is the nonce, the
// cipher text and the 128-bit tag, in that order. `associated` is
// authenticated but not stored: opening needs the same bytes.

// Throws std::runtime_error when the key is not 32 bytes or the cipher fails.
QByteArray aesGcmSeal(const QByteArray& key, const QByteArray& plain, const QByteArray& associated);

// Throws std::runtime_error when the key is not 32 bytes, the sealed form is
// too short, or it was not sealed with this key and associated data (the text
// never holds any of the data).
QByteArray aesGcmOpen(const QByteArray& key, const QByteArray& sealed,
                      const QByteArray& associated);

// `size` random bytes from the system's generator; throws std::runtime_error
// when it has none to give.
QByteArray randomBytes(int size);

}  // namespace platform
