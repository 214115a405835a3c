// Any heard or typed text through the mail command parser, with and without
// a message and a draft to talk about: an answer is always a mail action.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "backend/mail/commands/mail_command.h"
#include "backend/text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zivo::mail;
    // The turn hands the parser cleaned, valid text.
    const std::string text = zivo::text::sanitizeUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const MailContext& context : {MailContext{}, MailContext{"apple:mail|1", "draft-1"}}) {
        const auto answer = parseCommand(text, context);
        if (!answer) continue;
        const auto action = answer->find("app_action");
        if (action == answer->end() || !action->is_object() || action->value("kind", "") != "mail") std::abort();
        if (!answer->contains("reply")) std::abort();
    }
    return 0;
}
