/*
 * Decides in three steps whether a request may go further: the caller's Host and Origin, then the
 * POST headers, then the body. A failed step gives back a refusal with its status and sentence and
 * leaves the sending to its caller. Host and content type are compared without regard to case or
 * outer blanks. The body is read twice, first to bound its depth and then to build the value.
 */
#include "backend/shell/request_gate.h"

#include <algorithm>
#include <cctype>

namespace zivo::shell {
namespace {

std::string_view trimmed(std::string_view text) {
    // isspace is undefined for a negative char, which bytes above 127 can be, hence the cast.
    auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first: std::equal reads as many characters from `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The two failures are kept apart because checkPostHeaders answers them with different sentences.
enum class LengthKind { NotInteger, OutOfRange, Fine };

// Reads the header as a whole integer (optional sign, blanks around it). A
// number too long to hold is still an integer, only out of range.
LengthKind classifyLength(std::string_view raw, std::size_t maxBytes) {
    std::string_view text = trimmed(raw);
    bool negative = false;
    // Only one sign is taken off, so "+-5" fails the digit check below and is no integer.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return LengthKind::NotInteger;
    }
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    // Leading zeros are gone by now, so "000000012" counts as two digits. At most eight digits
    // remain, so stoul cannot overflow; nine or more are out of range whatever `maxBytes` is.
    if (negative || text.size() > 8) return LengthKind::OutOfRange;
    const std::size_t value = std::stoul(std::string(text));
    return value >= 1 && value <= maxBytes ? LengthKind::Fine : LengthKind::OutOfRange;
}

// Reads the body without building it, only to measure how deep it nests.
class DepthProbe : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    // Returning false stops the parse. The 64th level open at once makes 64 < 64 false, so 63
    // levels pass; arrays and objects count together.
    bool start_object(std::size_t) override { return ++depth_ < kMaxBodyDepth; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return --depth_, true; }
    bool start_array(std::size_t) override { return ++depth_ < kMaxBodyDepth; }
    bool end_array() override { return --depth_, true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    std::size_t depth_ = 0;
};

}  // namespace

bool hostIs(const std::optional<std::string>& host, std::string_view name, int port) {
    // The port is part of the comparison: for port 8080 "LocalHost:8080" matches, a bare
    // "localhost" does not.
    return host && equalsIgnoringCase(trimmed(*host), std::string(name) + ":" + std::to_string(port));
}

bool contentLengthWithin(const std::optional<std::string>& contentLength, std::size_t maxBytes) {
    return classifyLength(contentLength.value_or("0"), maxBytes) == LengthKind::Fine;
}

std::optional<GateRefusal> checkCaller(const std::optional<std::string>& host, bool hasOrigin, int port) {
    if (!hasOrigin && (hostIs(host, "127.0.0.1", port) || hostIs(host, "localhost", port))) return std::nullopt;
    return GateRefusal{403, "Forbidden"};
}

std::optional<GateRefusal> checkPostHeaders(const std::optional<std::string>& contentType,
                                            const std::optional<std::string>& contentLength) {
    std::string_view type = contentType ? std::string_view(*contentType) : std::string_view();
    // Parameters are cut off, so "application/json; charset=utf-8" passes; without a semicolon
    // find gives npos and substr keeps the whole text.
    type = trimmed(type.substr(0, type.find(';')));
    if (!equalsIgnoringCase(type, "application/json")) return GateRefusal{415, "Use application/json"};

    switch (classifyLength(contentLength.value_or("0"), kMaxBodyBytes)) {
        case LengthKind::NotInteger:
            return GateRefusal{400, "Invalid request"};
        case LengthKind::OutOfRange:
            return GateRefusal{400, "Invalid request size"};
        case LengthKind::Fine:
            break;
    }
    return std::nullopt;
}

std::variant<nlohmann::json, GateRefusal> parsePostBody(std::string_view body) {
    // Parsed without exceptions: the parser's message may quote request text,
    // which must never reach the log. Too deep a body is refused before any
    // value of it exists.
    DepthProbe probe;
    // The final false turns strict mode off, so the probe ends after the first value; text after
    // that value is caught by the full parse below.
    if (!nlohmann::json::sax_parse(body, &probe, nlohmann::json::input_format_t::json, false)) {
        return GateRefusal{400, "Invalid request"};
    }
    nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded()) return GateRefusal{400, "Invalid request"};
    // Valid JSON such as [] or 5 gets this far and is told apart from broken text by its own
    // sentence.
    if (!value.is_object()) return GateRefusal{400, "Use a JSON object"};
    return value;
}

}  // namespace zivo::shell
