#pragma once

#include <QString>

namespace zivo::buddy_stage {

// The shortenings that fit what the buddy hears and says into his bubble.
// Each first makes the text one line (runs of white space become one space,
// the ends are trimmed); lengths count UTF-16 code units.

// A finished reply: whole up to 60 characters, else its first sentence when
// that ends at index 8 to 59, else about 59 characters cut at a word and
// ended with "…".
QString shortReply(const QString& text);

// The part of a reply being spoken at `progress` (0..1): whole up to 60
// characters, else about 58 characters running some 12 ahead of the spoken
// position, cut at words, with "…" where it is cut.
QString replyWindow(const QString& text, double progress);

// The end of what the user is saying: whole up to 40 characters, else about
// the last 39 after "…", starting at a word where one starts early.
QString transcriptTail(const QString& text);

}  // namespace zivo::buddy_stage
