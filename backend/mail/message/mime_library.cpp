/*
 * Guards GMime's initialisation with a once flag, so concurrent first callers wait for it to
 * finish.
 */
#include "backend/mail/message/mime_library.h"

#include <gmime/gmime.h>

#include <mutex>

namespace zivo::mail {

void ensureMimeLibrary() {
    static std::once_flag started;
    std::call_once(started, [] { g_mime_init(); });
}

}  // namespace zivo::mail
