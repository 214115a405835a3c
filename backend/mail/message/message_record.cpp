#include "backend/mail/message/message_record.h"

#include "backend/text/case_mapping.h"

namespace zivo::mail {

std::string domainOf(const std::string& address) {
    const auto at = address.rfind('@');
    if (at == std::string::npos) return "";
    return text::lower(address.substr(at + 1));
}

}  // namespace zivo::mail
