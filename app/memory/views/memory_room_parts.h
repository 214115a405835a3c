#pragma once

#include "app/ui/sheet_widgets.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>

#include <initializer_list>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zivo::memory::room {

// The icon font's glyphs the Memory room shows.
namespace glyph {
inline constexpr char16_t kBook = 0xe666;
inline constexpr char16_t kHearing = 0xe023;
inline constexpr char16_t kLock = 0xe897;
inline constexpr char16_t kChecklist = 0xe6b1;
inline constexpr char16_t kCloud = 0xe2bd;
inline constexpr char16_t kSpeaking = 0xe91f;
inline constexpr char16_t kRecord = 0xe837;
inline constexpr char16_t kPause = 0xe034;
inline constexpr char16_t kPlay = 0xe037;
inline constexpr char16_t kCalendar = 0xe935;
inline constexpr char16_t kRefresh = 0xe5d5;
inline constexpr char16_t kCopy = 0xe14d;
inline constexpr char16_t kSearch = 0xe8b6;
inline constexpr char16_t kDelete = 0xe92e;
inline constexpr char16_t kCheckedBox = 0xe834;
inline constexpr char16_t kGavel = 0xe90e;
inline constexpr char16_t kEvent = 0xe878;
inline constexpr char16_t kHandshake = 0xebcb;
inline constexpr char16_t kBulb = 0xe0f0;
inline constexpr char16_t kInfo = 0xe88e;
inline constexpr char16_t kDone = 0xe86c;
inline constexpr char16_t kNotDone = 0xe92d;
inline constexpr char16_t kAlarm = 0xe855;
inline constexpr char16_t kClose = 0xe5cd;
inline constexpr char16_t kClock = 0xe8b5;
inline constexpr char16_t kPerson = 0xe7fd;
}  // namespace glyph

QColor rgb(QRgb value);
QString family();

// A plain text: heard words and points are never read as markup.
QLabel* text(const QString& content, double size, int weight = QFont::Normal, QColor colour = {},
             QWidget* parent = nullptr);
QLabel* greyLine(const QString& content, const QString& key = {});

// A rounded card of translucent glass that follows the theme, its parts in
// a column with the room's margins; its key is its object name.
class GlassCard : public QFrame {
public:
    explicit GlassCard(QWidget* parent, const QString& key = {});

    QVBoxLayout* column() const;

protected:
    void paintEvent(QPaintEvent*) override;
};

QToolButton* iconButton(const QString& key, char16_t icon, const QString& tip, QColor colour);
QPushButton* button(const QString& key, const QString& label, ui::ButtonKind kind, char16_t icon = 0,
                    QColor colour = {});
QPushButton* chip(const QString& key, const QString& label, bool selected);
// The widgets side by side in `holder`; the one at `stretchAt` takes the
// room left, or a stretch at the end when none does.
void lineUp(QWidget* holder, std::initializer_list<QWidget*> widgets, int stretchAt = -1);
// The widgets side by side in a holder of their own.
QWidget* row(std::initializer_list<QWidget*> widgets, int stretchAt = -1);
QLabel* dot(const QString& key, QColor colour, const QString& tip = {});

}  // namespace zivo::memory::room
