/*
 * Returns the key macro set at build time, or nothing.
 */
#include "update/UpdateKey.h"

namespace tav {

std::string UpdatePublicKey() {
#ifdef TAVRELO_UPDATE_PUBLIC_KEY
    return TAVRELO_UPDATE_PUBLIC_KEY;
#else
    return {};
#endif
}

} // namespace tav
