#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::platform {

// One line of a key file that gives a name a value.
struct EnvAssignment {
    std::string name;
    std::string value;
};

// A line of a `.env` file as a shell and other tools read it: an optional
// "export " before the name, blanks around the name and around "=". A value
// in quotes ('...' or "...") is what the quotes hold, whatever follows the
// closing one; outside quotes a "#" after a blank starts a comment, and the
// value is trimmed. None for a line that gives nothing a value (blank, a
// comment, no "=", no name).
std::optional<EnvAssignment> parseEnvLine(std::string_view line);

// The lines of a key file's text, without a UTF-8 byte-order mark at its start.
std::vector<std::string_view> envLines(std::string_view text);

// The value `text` gives `name`: that of the last line for the name, as in a
// shell; none when that value is empty.
std::optional<std::string> envValue(std::string_view text, std::string_view name);

// `value` as written after "=" so that parseEnvLine reads it back: in quotes
// where it would otherwise read as quoted, as a comment or trimmed. None when
// it holds both kinds of quote and needs them.
std::optional<std::string> envLineValue(std::string_view value);

// A key file that is there but cannot be read as one; what() is the
// sentence for the user.
class EnvFileRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of the key file `file`, none when there is no such file. A path
// that is not a regular file (a FIFO, a folder) is refused without being
// read, so it never keeps the reader waiting.
std::optional<std::string> readEnvFile(const std::filesystem::path& file);

}  // namespace zivo::platform
