#pragma once

#include "app/base/json_value.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace zivo::assistant {

// Reads newline-delimited JSON objects from a byte stream that arrives in
// chunks. The stream must be strict UTF-8 (a character may be cut between two
// chunks); a malformed byte fails the whole stream. Lines that are empty, not
// JSON, or JSON other than an object are skipped.
class NdjsonReader {
public:
    // The objects completed by this chunk, in order. Once the stream is
    // malformed nothing more is emitted.
    std::vector<Json> feed(QByteArrayView chunk);
    // The end of the stream: the object of a last line without a line feed.
    std::vector<Json> finish();

    bool malformed() const { return malformed_; }

private:
    std::vector<Json> take(bool final);

    QByteArray pending_;     // bytes not yet part of a complete line
    qsizetype checked_ = 0;  // leading bytes of pending_ known to be whole UTF-8
    bool malformed_ = false;
};

// One line: the object it holds, or nothing.
std::optional<Json> decodeLine(QByteArrayView line);

}  // namespace zivo::assistant
