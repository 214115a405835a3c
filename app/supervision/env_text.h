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
// (`platform/env_file`): an optional "export ", blanks around the name and
// "=", a byte-order mark at the start, quotes around the value.

// The key file's text after `updates`: a byte-order mark and blank lines
// dropped, every line that gives an updated name a value removed, and
// name=value appended for each non-empty value. Other names' lines keep their
// order. Empty when no line is left.
QString updateEnvText(const QString& text, const EnvUpdates& updates);

SavedKeys keysInEnv(const QString& text);

// A value the key file can hold on one line: the backend honours every
// NAME=value line, so a line break inside a key would add lines of its own.
bool isWritableKeyValue(const QString& value);

}  // namespace zivo::supervision
