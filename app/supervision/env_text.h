#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace zivo::supervision {

inline constexpr const char* kOpenAiKeyName = "OPENAI_API_KEY";
inline constexpr const char* kElevenLabsKeyName = "ELEVENLABS_API_KEY";

// Key name → value, in the order they are applied.
using EnvUpdates = std::vector<std::pair<QString, QString>>;

// Whether each of the two service keys is set in a key file's text.
struct SavedKeys {
    bool openai = false;
    bool elevenlabs = false;
};

// The key file's lines are read as the backend reads them
// (`platform/env_file`), as a shell would: an optional "export ", blanks
// around the name and "=", a byte-order mark at the start, a value in quotes
// ending at its closing quote, a "#" after a blank outside quotes starting a
// comment, and the last line for a name winning.

// The key file's text after `updates`: a byte-order mark and blank lines
// dropped, every line that gives an updated name a value removed, and
// name=value appended for each non-empty value, the value quoted where it
// would read differently bare (a "#" after a blank, a quote at its start);
// one that cannot be written (isWritableKeyValue) is left out. Other names'
// lines keep their order. Empty when no line is left.
QString updateEnvText(const QString& text, const EnvUpdates& updates);

SavedKeys keysInEnv(const QString& text);

// A value the key file can hold on one line: the backend honours every
// NAME=value line, so a line break inside a key would add lines of its own;
// and one quoting can keep whole (not both kinds of quote where needed).
bool isWritableKeyValue(const QString& value);

}  // namespace zivo::supervision
