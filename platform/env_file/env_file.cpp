/*
 * Reads key files of NAME=value lines and prepares values to be written to them. readEnvFile loads
 * the text, envLines splits it, parseEnvLine takes one line apart and envValue looks up a name
 * through both. envLineValue goes the other way and must keep to the quoting and comment rules of
 * valueOf, or a written value would not read back the same. The views returned by envLines point
 * into the caller's text.
 */
#include "platform/env_file/env_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace zivo::platform {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";
constexpr std::string_view kQuotes = "'\"";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kExport = "export";

std::string_view trimmed(std::string_view text, std::string_view what = kBlanks) {
    const auto first = text.find_first_not_of(what);
    // Text of nothing but blanks returns here, as the length below needs a first character to
    // keep.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(what) - first + 1);
}

// The value after "=", as a shell reads it: a quoted value ends at its
// closing quote, whatever follows; outside quotes a "#" after a blank starts
// a comment. A quote left open takes the rest of the line.
std::string_view valueOf(std::string_view text) {
    const auto start = text.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) return {};
    if (kQuotes.find(text[start]) != std::string_view::npos) {
        const std::string_view inside = text.substr(start + 1);
        const auto close = inside.find(text[start]);
        // Inside closed quotes blanks and "#" are kept: 'a #b' # note gives "a #b".
        return close == std::string_view::npos ? trimmed(inside) : inside.substr(0, close);
    }
    for (std::size_t i = start; i < text.size(); ++i) {
        // The "#" counts after a blank alone, so "a#b #c" gives "a#b". Directly after the "=" it
        // belongs to the value, which is what i > 0 preserves.
        if (text[i] == '#' && i > 0 && kBlanks.find(text[i - 1]) != std::string_view::npos) {
            return trimmed(text.substr(0, i));
        }
    }
    return trimmed(text);
}

}  // namespace

std::optional<EnvAssignment> parseEnvLine(std::string_view line) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    std::string_view name = trimmed(line.substr(0, equals));
    // The word must be followed by a blank: "export KEY" becomes "KEY", while "exporter" and a
    // plain "export" remain names.
    if (name.size() > kExport.size() && name.substr(0, kExport.size()) == kExport &&
        kBlanks.find(name[kExport.size()]) != std::string_view::npos) {
        name = trimmed(name.substr(kExport.size()));
    }
    // Catches a commented-out assignment such as "# KEY=1", whose name part begins with "#".
    if (name.empty() || name.front() == '#') return std::nullopt;
    return EnvAssignment{std::string(name), std::string(valueOf(line.substr(equals + 1)))};
}

std::vector<std::string_view> envLines(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Without a newline the end is npos and the rest is taken whole. A final newline adds no
        // empty line, and a carriage return stays for the trimming in parseEnvLine.
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

std::optional<std::string> envValue(std::string_view text, std::string_view name) {
    std::optional<std::string> value;
    for (const std::string_view line : envLines(text)) {
        auto assignment = parseEnvLine(line);
        if (assignment && assignment->name == name) value = std::move(assignment->value);
    }
    // Tested after the loop, so a later empty assignment cancels an earlier one: "A=1" followed by
    // "A=" gives none.
    if (value && value->empty()) return std::nullopt;
    return value;
}

std::optional<std::string> envLineValue(std::string_view value) {
    const bool opensQuote = !value.empty() && kQuotes.find(value.front()) != std::string_view::npos;
    bool comment = false;
    // Starts at 1 because a "#" in first place is read as part of the value and needs no quotes.
    for (std::size_t i = 1; i < value.size(); ++i) {
        comment = comment || (value[i] == '#' && kBlanks.find(value[i - 1]) != std::string_view::npos);
    }
    const bool blankEnds = !value.empty() && (kBlanks.find(value.front()) != std::string_view::npos ||
                                              kBlanks.find(value.back()) != std::string_view::npos);
    if (!opensQuote && !comment && !blankEnds) return std::string(value);
    for (const char quote : kQuotes) {
        // The single quote is tried first, then the double. The value must not contain the chosen
        // one, as reading stops at the first match.
        if (value.find(quote) == std::string_view::npos) return quote + std::string(value) + quote;
    }
    return std::nullopt;
}

std::optional<std::string> readEnvFile(const std::filesystem::path& file) {
    // Opened without waiting, so a FIFO in the key file's place answers at once.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A missing file alone counts as none; other failures to open, such as denied permission,
        // throw.
        if (errno == ENOENT) return std::nullopt;
        throw EnvFileRefused("Zivo can't read the key file " + file.string() + ": " + std::strerror(errno) + ".");
    }
    struct stat info {};
    // Checks the opened descriptor rather than the path, so the file examined is the one read even
    // if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw EnvFileRefused("The key file " + file.string() + " isn't a regular file, so Zivo doesn't read it.");
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may overwrite errno before the message is built.
            const int error = errno;
            ::close(fd);
            throw EnvFileRefused("Zivo can't read the key file " + file.string() + ": " + std::strerror(error) + ".");
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace zivo::platform
