/*
 * Turns a fetched header block and body start into a message record with the help of GMime. The
 * record's fields come from the header block parsed alone, while the snippet comes from header and
 * body parsed together, so that the declared boundary and transfer encoding apply to the body. The
 * helpers return pointers borrowed from the parsed message, which must therefore outlive them.
 * What cannot be read leaves a default in the record or falls back to the raw body start.
 */
#include "backend/mail/imap/imap_messages.h"

#include <gmime/gmime.h>

#include <array>
#include <string_view>

#include "backend/mail/message/mail_date.h"
#include "backend/mail/message/mime_library.h"
#include "backend/mail/message/plain_text.h"
#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

constexpr std::size_t kSnippetLimit = 600;

// Owns one GObject reference.
template <typename T>
class Owned {
public:
    // Takes over the caller's reference without adding one; null is allowed and then nothing is
    // released.
    explicit Owned(T* object) : object_(object) {}
    ~Owned() {
        if (object_) g_object_unref(object_);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* get() const { return object_; }

private:
    T* object_;
};

Owned<GMimeMessage> parseMessage(const std::string& bytes) {
    ensureMimeLibrary();
    Owned<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    Owned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    // The result may hold null, so callers test get() first. GMime objects keep their own
    // references to what they still need, so the parser and stream can be released here.
    return Owned<GMimeMessage>(g_mime_parser_construct_message(parser.get(), nullptr));
}

void collectAddresses(InternetAddressList* list, std::vector<std::string>& into) {
    if (!list) return;
    const int count = internet_address_list_length(list);
    for (int i = 0; i < count; ++i) {
        InternetAddress* address = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_GROUP(address)) {
            collectAddresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)), into);
        } else if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
            const char* mailbox = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
            if (mailbox && *mailbox) into.push_back(text::lower(mailbox));
        }
    }
}

// Takes the first plain mailbox and passes over groups; when there is none, the sender fields stay
// as they were.
void readSender(InternetAddressList* list, MessageRecord& message) {
    if (!list) return;
    const int count = internet_address_list_length(list);
    for (int i = 0; i < count; ++i) {
        InternetAddress* address = internet_address_list_get_address(list, i);
        if (!INTERNET_ADDRESS_IS_MAILBOX(address)) continue;
        const char* name = internet_address_get_name(address);
        const char* mailbox = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
        message.fromName = text::strip(text::strip(name ? name : ""), "\"");
        message.fromEmail = text::lower(text::strip(mailbox ? mailbox : ""));
        return;
    }
}

std::string headerOf(GMimeMessage* message, const char* name) {
    const char* value = g_mime_object_get_header(GMIME_OBJECT(message), name);
    return value ? text::strip(value) : "";
}

bool isContentType(GMimeObject* part, const char* subtype) {
    GMimeContentType* type = g_mime_object_get_content_type(part);
    return type && g_mime_content_type_is_type(type, "text", subtype);
}

// Searches depth first, in message order. A forwarded message is neither a multipart nor a plain
// part to GMime, so its text is not looked into.
GMimeObject* firstLeaf(GMimeObject* object, const char* subtype) {
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i) {
            if (GMimeObject* found = firstLeaf(g_mime_multipart_get_part(multipart, i), subtype)) return found;
        }
        return nullptr;
    }
    return GMIME_IS_PART(object) && isContentType(object, subtype) ? object : nullptr;
}

// The part whose text stands for the message, or nothing when there is none.
GMimePart* bodyPart(GMimeMessage* message) {
    GMimeObject* top = g_mime_message_get_mime_part(message);
    if (!top) return nullptr;
    if (GMIME_IS_MULTIPART(top)) {
        // The whole tree is searched for plain text before HTML is considered, so a plain part
        // wins even when it comes after the HTML one.
        GMimeObject* found = firstLeaf(top, "plain");
        if (!found) found = firstLeaf(top, "html");
        return found ? GMIME_PART(found) : nullptr;
    }
    return GMIME_IS_PART(top) ? GMIME_PART(top) : nullptr;
}

std::optional<std::string> decodedContent(GMimePart* part) {
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    // Empty content is a success with an empty string; only a failed write returns nothing, which
    // makes imapSnippet fall back to the raw body.
    if (!content) return std::string();
    Owned<GMimeStream> decoded(g_mime_stream_mem_new());
    // Writing the wrapper out undoes the transfer encoding (base64, quoted-printable) but not the
    // charset, so the bytes may not be UTF-8.
    if (g_mime_data_wrapper_write_to_stream(content, decoded.get()) < 0) return std::nullopt;
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(decoded.get()));
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

// The body start as it stands, without the lines that only carry MIME
// structure.
std::string rawSnippet(const std::string& body) {
    static const text::Regex contentHeader("^Content-[A-Za-z0-9-]*:", text::Regex::IgnoreCase);
    std::string kept;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('\n', start);
        // A last line without a newline runs to the end of the body, and `start` then passes the
        // size and ends the loop.
        if (end == std::string::npos) end = body.size();
        const std::string_view line(body.data() + start, end - start);
        const bool structure = line.substr(0, 2) == "--" || contentHeader.contains(line);
        // A dropped line still leaves its newline, so the lines around it do not run together.
        kept += structure ? std::string_view() : line;
        kept += '\n';
        start = end + 1;
    }
    // The fetch cuts the body at a byte count, which can split a character; sanitizing deals with
    // such a remnant before the text is shortened.
    return plainText(text::sanitizeUtf8(kept), kSnippetLimit);
}

}  // namespace

MessageRecord parseImap(const ImapMessage& fetched, double now) {
    MessageRecord message;
    message.id = std::to_string(fetched.uid);
    message.unread = true;
    for (const auto& flag : fetched.flags) {
        if (text::equalIgnoringCase(flag, "\\Seen")) message.unread = false;
    }
    message.date = now;
    // Id, unread state, date and snippet are set before the header is parsed, so a record is
    // usable even when parsing yields no message.
    message.snippet = imapSnippet(fetched.header, fetched.body);
    const Owned<GMimeMessage> parsed = parseMessage(fetched.header + "\r\n");
    if (!parsed.get()) return message;
    readSender(g_mime_message_get_from(parsed.get()), message);
    collectAddresses(g_mime_message_get_to(parsed.get()), message.to);
    collectAddresses(g_mime_message_get_cc(parsed.get()), message.to);
    const char* subject = g_mime_message_get_subject(parsed.get());
    // Spaces are collapsed before the cut, so folded or padded subjects do not use up the 300.
    message.subject = text::cut(text::collapseSpaces(text::sanitizeUtf8(subject ? subject : "")), 300);
    // The date already holds `now`; only a header that parses replaces it.
    if (const auto date = parseMailDate(headerOf(parsed.get(), "Date"))) message.date = *date;
    // Stores a header under the name given here, not the spelling the message used, and leaves out
    // missing or blank ones.
    auto keep = [&](const char* name) {
        std::string value = headerOf(parsed.get(), name);
        if (!value.empty()) message.headers.emplace(name, std::move(value));
    };
    for (const char* name : kSortingHeaders) keep(name);
    keep("message-id");
    return message;
}

std::string imapSnippet(const std::string& header, const std::string& body) {
    // The extra CRLF ends the header block if its blank line is missing; otherwise it only puts an
    // empty line before the body.
    const Owned<GMimeMessage> parsed = parseMessage(header + "\r\n" + body);
    GMimePart* part = parsed.get() ? bodyPart(parsed.get()) : nullptr;
    const std::optional<std::string> content = part ? decodedContent(part) : std::nullopt;
    if (!content) return rawSnippet(body);
    return plainText(text::sanitizeUtf8(*content), kSnippetLimit);
}

}  // namespace zivo::mail
