#pragma once

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QString>

class QLabel;

namespace zivo::ui {

// Fills `card` behind its children with a rounded card of `fill` (any style
// sheet colour), picked by its object name, which must be a plain name.
void setCardFill(QWidget* card, const QString& fill, int radius);

// A titled card: a header row with the icon, the title (a heading for
// assistive technology) and an optional trailing action, then the children,
// each stretched to the card's width.
class SectionCard : public QFrame {
    Q_OBJECT
public:
    SectionCard(const QString& title, const QIcon& icon, QWidget* trailing, const QList<QWidget*>& children,
                QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    // Fills the card with `fill` instead of the palette's base colour.
    void setFill(const QColor& fill);

private:
    QLabel* title_;
};

}  // namespace zivo::ui
