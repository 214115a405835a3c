/*
 * Builds a card whose rounded background comes from a style sheet rather than a paint event. The
 * constructor names the card, fills it through setCardFill, then stacks a header row over the
 * children; setFill later replaces the whole style sheet through the same function.
 */
#include "app/ui/section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zivo::ui {

void setCardFill(QWidget* card, const QString& fill, int radius) {
    // A plain QWidget subclass may draw no style sheet background without this attribute.
    card->setAttribute(Qt::WA_StyledBackground);
    // The #name selector keeps the fill off children with other names. The name must be set before
    // this call, and renaming the card afterwards would leave the rule matching nothing.
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                            .arg(card->objectName(), fill, QString::number(radius)));
}

namespace {
constexpr int kCardRadius = 22;
}  // namespace

SectionCard::SectionCard(const QString& title, const QIcon& icon, QWidget* trailing, const QList<QWidget*>& children,
                         QWidget* parent)
    : QFrame(parent), title_(new QLabel) {
    setObjectName(QStringLiteral("section-card"));
    setCardFill(this, QStringLiteral("palette(base)"), kCardRadius);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 16);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* glyph = new QLabel;
    glyph->setPixmap(icon.pixmap(20, 20));
    glyph->setFixedSize(20, 20);
    header->addWidget(glyph);
    title_->setTextFormat(Qt::PlainText);
    title_->setText(title);
    QFont f = title_->font();
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    title_->setFont(f);
    // Read out as the section's heading.
    title_->setAccessibleName(title);
    title_->setAccessibleDescription(QStringLiteral("heading"));
    header->addWidget(title_, 1);
    if (trailing) header->addWidget(trailing);
    column->addLayout(header);
    for (QWidget* child : children) column->addWidget(child);
}

void SectionCard::setFill(const QColor& fill) {
    // HexArgb keeps the alpha, so a half-transparent red becomes #80ff0000; the default form of
    // name() drops it.
    setCardFill(this, fill.name(QColor::HexArgb), kCardRadius);
}

}  // namespace zivo::ui
