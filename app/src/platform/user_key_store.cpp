/*
 * Gives the key store interface its out-of-line virtual destructor.
 */
#include "platform/user_key_store.h"

namespace platform {

UserKeyStore::~UserKeyStore() = default;

}  // namespace platform
