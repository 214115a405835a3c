// What a mail server sends, in any pieces: the parts must not depend on how
// the bytes arrived, and the quoting of a login must round-trip or refuse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "backend/mail/imap/imap_protocol.h"

namespace {

// Each slice is fed and then drained at once, so parts that complete midway are collected in the
// order they finish. `piece` must be above zero or the loop would not advance.
std::vector<zivo::mail::ImapPart> partsOf(std::string_view bytes, std::size_t piece) {
    zivo::mail::ImapResponseReader reader;
    std::vector<zivo::mail::ImapPart> parts;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.feed(bytes.substr(at, piece));
        while (auto part = reader.next()) parts.push_back(std::move(*part));
    }
    return parts;
}

// Skips the first and last character and takes whatever follows a backslash as it is, so "a\"b" in
// its quotes comes back as a"b.
std::string unquoted(std::string_view quoted) {
    std::string text;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '\\') ++i;
        text += quoted[i];
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zivo::mail;
    if (size == 0) return 0;
    // The first byte picks the slice size, from 1 to 16: a byte of 35 gives 1 + 35 % 16 = 4.
    const std::size_t piece = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::vector<ImapPart> whole = partsOf(bytes, bytes.size() + 1);
    const std::vector<ImapPart> pieces = partsOf(bytes, piece);
    // Equal counts must be settled before the loop, which indexes both lists with one counter.
    if (whole.size() != pieces.size()) std::abort();
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (whole[i].line != pieces[i].line || whole[i].literal != pieces[i].literal) std::abort();
        (void)taggedStatus(whole[i].line, "A1");
    }

    if (const auto quoted = imapQuoted(bytes)) {
        // The explicit length of 3 keeps the NUL in the searched set.
        if (quoted->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) std::abort();
        if (unquoted(*quoted) != bytes) std::abort();
    }
    if (isImapUid(bytes) && bytes.find_first_not_of("0123456789") != std::string_view::npos) std::abort();
    return 0;
}
