#pragma once

#include <QString>

namespace zivo::strip {

// What the buddy on the strip says when clicked and when he lands after a
// carry. The first clicks of a burst and the landings walk their lists in
// order and start again; longer bursts alternate by the count being odd or
// even.
class StripLines {
public:
    QString tap(int count);
    QString land();

private:
    int tapLineCount_ = 0;
    int landLineCount_ = 0;
};

}  // namespace zivo::strip
