#pragma once

#include <QWidget>

namespace zivo::home {

// A room whose screens come with a later version: its icon, its name and a
// line that says so.
class RoomPlaceholder final : public QWidget {
public:
    RoomPlaceholder(const QString& key, char16_t glyph, const QString& title, const QString& line,
                    QWidget* parent = nullptr);
};

}  // namespace zivo::home
