/*
 * Converts a mail header date to epoch seconds through GMime, so one instant written in two time
 * zones gives one number.
 */
#include "backend/mail/message/mail_date.h"

#include <gmime/gmime.h>

#include <string>

#include "backend/mail/message/mime_library.h"

namespace zivo::mail {

std::optional<double> parseMailDate(std::string_view header) {
    ensureMimeLibrary();
    // The C function needs a terminating null, which a string_view does not promise.
    const std::string text(header);
    GDateTime* date = g_mime_utils_header_decode_date(text.c_str());
    if (!date) return std::nullopt;
    const double seconds = static_cast<double>(g_date_time_to_unix(date));
    g_date_time_unref(date);
    return seconds;
}

}  // namespace zivo::mail
