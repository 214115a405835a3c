#pragma once

#include <QByteArrayView>

#include <optional>

namespace zivo::assistant {

// How many leading bytes of `bytes` are complete, well-formed UTF-8 when the
// rest is the start of a character that a later chunk may finish; nothing when
// the bytes are malformed (overlong forms, surrogates, values past U+10FFFF,
// stray continuation bytes). With `final` an unfinished character is malformed.
std::optional<qsizetype> completeUtf8Length(QByteArrayView bytes, bool final);

}  // namespace zivo::assistant
