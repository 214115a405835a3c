/*
 * Turns a byte stream that arrives in chunks into JSON objects. feed and finish both go through
 * take, which checks the new bytes as UTF-8, then cuts whole lines off the front of pending_ and
 * decodes them. Once malformed_ is set, both return nothing.
 */
#include "app/backend_link/ndjson_reader.h"

#include "app/backend_link/utf8_prefix.h"

namespace zivo::assistant {

std::vector<Json> NdjsonReader::feed(QByteArrayView chunk) {
    if (malformed_) return {};
    pending_.append(chunk.data(), chunk.size());
    return take(false);
}

std::vector<Json> NdjsonReader::finish() {
    if (malformed_) return {};
    return take(true);
}

std::vector<Json> NdjsonReader::take(bool final) {
    // Only the bytes not yet checked are checked: a character cut by the last
    // chunk starts the unchecked part.
    const auto complete = completeUtf8Length(QByteArrayView(pending_).sliced(checked_), final);
    // No line has been decoded yet, so a bad byte also discards the good lines that came before it
    // in the same chunk.
    if (!complete) {
        malformed_ = true;
        pending_.clear();
        return {};
    }
    checked_ += *complete;

    std::vector<Json> objects;
    qsizetype start = 0;
    for (;;) {
        // A line feed byte never occurs inside a multi-byte character.
        const qsizetype feedAt = pending_.indexOf('\n', start);
        if (feedAt < 0 || feedAt >= checked_) break;
        if (auto object = decodeLine(QByteArrayView(pending_).sliced(start, feedAt - start))) {
            objects.push_back(std::move(*object));
        }
        start = feedAt + 1;
    }
    pending_.remove(0, start);
    // Removing the consumed lines shifts the buffer, so checked_ moves by the same amount. It
    // cannot go below zero, as each line feed taken lies before checked_.
    checked_ -= start;
    if (final) {
        if (auto object = decodeLine(pending_)) objects.push_back(std::move(*object));
        pending_.clear();
        checked_ = 0;
    }
    return objects;
}

std::optional<Json> decodeLine(QByteArrayView line) {
    const QByteArrayView trimmed = line.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // With exceptions off, a syntax error comes back as a discarded value.
    Json value = Json::parse(trimmed.begin(), trimmed.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

}  // namespace zivo::assistant
