/*
 * Picks spoken lines from fixed texts, by a running counter for short bursts and landings and by
 * the click count for longer bursts.
 */
#include "app/strip/strip_lines.h"

#include <array>

namespace zivo::strip {

QString StripLines::tap(int count) {
    static const std::array<QString, 4> kFirst{
        QStringLiteral("Whoa! Catch me if you can!"), QStringLiteral("Hey! I'm on a very important run!"),
        QStringLiteral("Boop! You found me!"), QStringLiteral("Hee hee! That tickles!")};
    const bool odd = count % 2 != 0;
    // The higher limit is tested first: 3 gives the "Hehe" line, 4 the blushing one, 5 "Best.
    // Human. Ever!" and 6 the line after it.
    if (count >= 5) return odd ? QStringLiteral("Best. Human. Ever!") : QStringLiteral("Aww, I like you too!");
    if (count >= 3) return odd ? QStringLiteral("Hehe… stop…") : QStringLiteral("Stop it, you’re making me blush!");
    // The counter outlives a burst, so the next one goes on down the list; counts of 3 or more do
    // not advance it.
    return kFirst[std::size_t(tapLineCount_++ % int(kFirst.size()))];
}

QString StripLines::land() {
    static const std::array<QString, 4> kLines{QStringLiteral("Ta-da! Nailed the landing!"),
                                               QStringLiteral("Again! Again!"), QStringLiteral("Wheee! That was fun!"),
                                               QStringLiteral("I meant to do that!")};
    return kLines[std::size_t(landLineCount_++ % int(kLines.size()))];
}

}  // namespace zivo::strip
