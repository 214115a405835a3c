/*
 * Turns a recipient header's raw text into a flat list of addresses. GMime parses the text into
 * mailboxes and groups, then a recursive walk appends each mailbox with an address to one shared
 * vector.
 */
#include "backend/mail/message/address_list.h"

#include <gmime/gmime.h>

#include "backend/mail/message/mime_library.h"
#include "backend/text/case_mapping.h"
#include "backend/text/string_ops.h"

namespace zivo::mail {
namespace {

void collect(InternetAddressList* list, std::vector<std::string>& addresses) {
    const int count = internet_address_list_length(list);
    for (int i = 0; i < count; ++i) {
        InternetAddress* address = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
            const char* mailbox = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
            if (mailbox && *mailbox) addresses.push_back(text::lower(text::strip(mailbox)));
        } else if (INTERNET_ADDRESS_IS_GROUP(address)) {
            collect(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)), addresses);
        }
    }
}

}  // namespace

std::vector<std::string> headerAddresses(const std::string& value) {
    std::vector<std::string> addresses;
    if (text::strip(value).empty()) return addresses;
    ensureMimeLibrary();
    InternetAddressList* list = internet_address_list_parse(nullptr, value.c_str());
    if (!list) return addresses;
    collect(list, addresses);
    // The addresses were copied into strings, so the result outlives the parsed list.
    g_object_unref(list);
    return addresses;
}

}  // namespace zivo::mail
