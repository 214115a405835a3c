/*
 * Builds a mailto link in which the "?" and "&" written here are the only separators, because
 * those in the arguments are encoded.
 */
#include "backend/mail/message/mailto_link.h"

#include "backend/mail/message/form_encoding.h"

namespace zivo::mail {
std::string mailtoLink(std::string_view to, std::string_view subject, std::string_view body) {
    return "mailto:" + percentEncode(to, "@") + "?subject=" + percentEncode(subject) + "&body=" + percentEncode(body);
}

}  // namespace zivo::mail
