#pragma once

#include <QString>

class QWidget;

namespace zivo::ui {

// Where a live region's new text goes to assistive technology.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(QWidget& region, const QString& text) = 0;

    // The desktop's: on the accessibility bus (AT-SPI) an object with the
    // alert role inside the region, named with the text and shown anew, so a
    // screen reader reads it once.
    static Announcer& desktop();
};

// A part of a view whose new text is read out once; the same text again
// says nothing, and an empty text is never read.
class LiveRegion {
public:
    LiveRegion(QWidget& region, Announcer& announcer) : region_(region), announcer_(announcer) {}

    void say(const QString& text);
    const QString& said() const { return said_; }

private:
    QWidget& region_;
    Announcer& announcer_;
    QString said_;
};

}  // namespace zivo::ui
