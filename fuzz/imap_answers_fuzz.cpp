// What a server answers to SEARCH and FETCH, whatever it holds: the UIDs
// taken are in the protocol's range and never more than the cap, or the
// answer is refused; every message split from a FETCH answer has a UID.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "backend/mail/imap/imap_fetch_answer.h"
#include "backend/mail/imap/imap_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zivo::mail;
    ImapResponseReader reader;
    reader.feed(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<ImapPart> parts;
    while (auto part = reader.next()) parts.push_back(std::move(*part));

    try {
        const std::vector<std::uint64_t> uids = searchedUids(parts);
        if (uids.size() > kMostSearchedUids) std::abort();
        for (const auto uid : uids) {
            if (uid == 0 || uid > kLargestImapUid) std::abort();
        }
    } catch (const ImapConnectionFailed&) {
        // A UID out of range refuses the whole answer.
    }
    for (const auto& message : imapMessages(parts)) {
        if (message.uid == 0) std::abort();
    }
    return 0;
}
