#pragma once

#include <QLabel>
#include <QString>

#include <array>
#include <cstddef>

namespace zivo::home {

// A line of the conversation: word-wrapped and selectable. A selectable
// label lays its text out again for every height it is asked for, and the
// conversation's column asks every line, at a few widths in turn (with and
// without the scroll bar, the narrowest), whenever one line changes; the
// heights of the last few widths are kept until the text, font or style
// changes.
class ConversationLine final : public QLabel {
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Height {
        int width = -1;
        int height = 0;
    };
    static constexpr std::size_t kWidthsKept = 4;

    mutable QString heightsText_;
    mutable std::array<Height, kWidthsKept> heights_{};
    mutable std::size_t nextHeight_ = 0;
};

}  // namespace zivo::home
