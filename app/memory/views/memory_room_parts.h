#pragma once

#include "app/ui/button.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>

#include <initializer_list>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zivo::memory::room {

QColor rgb(QRgb value);
// A workspace colour at `alpha` (0 to 255), as a style sheet writes it.
QString tint(QRgb colour, int alpha);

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
