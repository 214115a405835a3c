/*
 * Shows the buddy with his controls: character, name, wardrobe button and a line on what he wears.
 * The constructor builds the widgets once, and showSettings() refreshes them, replacing the
 * preview only when its character, outfit or size changes. Switching character and opening the
 * wardrobe go out through actions_, while the name is written to the settings from here. The
 * preview and controls sit side by side or stacked, as resizeEvent() decides from the card's
 * width, and minimumSizeHint() has to allow for both.
 */
#include "app/my_buddy/views/buddy_card.h"

#include "app/buddy/model/settings_look.h"
#include "app/buddy_stage/views/wardrobe_preview.h"
#include "app/my_buddy/buddy_screen_wording.h"
#include "app/my_buddy/views/screen_parts.h"
#include "app/ui/fonts.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/sheet_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zivo::my_buddy {

using buddy::MascotState;

BuddyCard::BuddyCard(BuddyCardLinks links, Actions actions) : links_(std::move(links)), actions_(std::move(actions)) {
    const BuddyScreenServices& services = links_.services;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* across = new QHBoxLayout;
    across_ = across;
    across->setSpacing(14);
    previewSlot_ = new QWidget;
    previewSlot_->setObjectName(QStringLiteral("buddy-preview-slot"));
    new QVBoxLayout(previewSlot_);
    previewSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    across->addWidget(previewSlot_, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    controls_ = right;
    right->setSpacing(8);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    boy_ = new QPushButton(QStringLiteral("Boy"));
    boy_->setObjectName(QStringLiteral("character-boy"));
    girl_ = new QPushButton(QStringLiteral("Girl"));
    girl_->setObjectName(QStringLiteral("character-girl"));
    for (QPushButton* segment : {boy_, girl_}) {
        segment->setProperty("segment", true);
        segment->setCheckable(true);
        // Qt is not to keep one of the two checked; showSettings() sets both from the stored
        // character.
        segment->setAutoExclusive(false);
        segment->setCursor(Qt::PointingHandCursor);
        segments->addWidget(segment, 1);
    }
    connect(boy_, &QPushButton::clicked, this, [this] { actions_.switchCharacter(BuddyCharacter::boy); });
    connect(girl_, &QPushButton::clicked, this, [this] { actions_.switchCharacter(BuddyCharacter::girl); });
    right->addLayout(segments);
    voiceNoteLabel_ = ui::label(QString(), {.pixelSize = 13, .weight = QFont::DemiBold});
    voiceNoteLabel_->setObjectName(QStringLiteral("voice-note"));
    voiceNoteLabel_->hide();
    right->addWidget(voiceNoteLabel_);
    right->addWidget(ui::label(QStringLiteral("Buddy's name"), {.pixelSize = 12, .weight = QFont::Bold}));
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("buddy-name"));
    name_->setAccessibleName(QStringLiteral("Buddy's name"));
    // Return, leaving the field and a tap outside it all end the editing.
    connect(name_, &QLineEdit::editingFinished, this, &BuddyCard::saveName);
    right->addWidget(name_);
    auto* wardrobe = new QPushButton(QStringLiteral("Wardrobe"));
    wardrobe->setObjectName(QStringLiteral("open-wardrobe"));
    wardrobe->setProperty("tonal", true);
    wardrobe->setIcon(
        ui::glyphIcon(ui::materialIconFamily(), ui::glyph::kCheckroom, services.theme.scheme.primary, 18));
    connect(wardrobe, &QPushButton::clicked, this, [this] { actions_.openWardrobe(); });
    right->addWidget(wardrobe, 0, Qt::AlignLeft);
    right->addStretch(1);
    across->addLayout(right, 1);
    column->addLayout(across);
    wearing_ = mutedLabel(QString(), services.theme);
    wearing_->setObjectName(QStringLiteral("wearing"));
    column->addWidget(wearing_);
    // The name is filled in just here. showSettings() leaves the field alone, so a refresh does
    // not overwrite what is being typed.
    name_->setText(services.settings.value().name());
}

// Reports the stacked width when that is smaller. The layout's own minimum follows its current
// direction, so side by side it would keep a parent layout from making the card narrow enough to
// stack. With a preview 132 wide, a gap of 14 and controls 200 wide it would ask for 346, while
// this asks for 200.
QSize BuddyCard::minimumSizeHint() const {
    const QSize laid = QWidget::minimumSizeHint();
    const int stacked = std::max(previewSlot_->minimumSizeHint().width(), controls_->minimumSize().width());
    return {std::min(laid.width(), stacked), laid.height()};
}

// Adds up the minimum widths instead of asking the layout, whose answer depends on the direction
// being chosen. With 132, 14 and 200, a card 346 wide is laid out side by side and one 345 wide is
// stacked.
void BuddyCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int sideBySide =
        previewSlot_->minimumSizeHint().width() + across_->spacing() + controls_->minimumSize().width();
    const auto direction = width() >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (across_->direction() != direction) across_->setDirection(direction);
}

void BuddyCard::showSettings(const BuddySettings& settings) {
    const BuddyScreenServices& services = links_.services;
    const LocalDateTime now = services.clock.now();
    const buddy::MascotCharacter character = buddy::characterFor(settings);
    const buddy::Outfit outfit = buddy::outfitFor(settings, now);
    const bool hosted = actions_.hosted();
    // The card is the body of its section, whose width tells.
    const QWidget* section = parentWidget();
    const bool narrow = hosted && section && section->width() > 0 && section->width() < 360;

    // When hosted, a section 340 wide gives a preview of 108 and one 360 wide gives 132; otherwise
    // it is 150 at any width. A section of width 0 does not count as narrow.
    const int size = hosted ? (narrow ? 108 : 132) : 150;
    // The size is part of the key, so crossing the 360 limit rebuilds the preview as well.
    if (const QString key = outfitKey(character, outfit, size); key != previewShown_) {
        previewShown_ = key;
        // Null on the first call, which delete accepts. Deleting the widget also takes it out of
        // the slot's layout, so the new one is alone there.
        delete preview_;
        preview_ = new buddy_stage::WardrobePreview(services.mascot, {.outfit = outfit,
                                                                      .character = character,
                                                                      .size = double(size),
                                                                      .state = MascotState::idle,
                                                                      .onTap = [this] { actions_.openWardrobe(); }});
        preview_->setObjectName(QStringLiteral("buddy-preview"));
        previewSlot_->layout()->addWidget(preview_);
    }
    const bool girl = settings.character() == BuddyCharacter::girl;
    boy_->setChecked(!girl);
    girl_->setChecked(girl);
    // The check marks the chosen segment, except where room is short.
    boy_->setText(!girl && !narrow ? QStringLiteral("✓ Boy") : QStringLiteral("Boy"));
    girl_->setText(girl && !narrow ? QStringLiteral("✓ Girl") : QStringLiteral("Girl"));
    // Keeps the check mark out of what screen readers say.
    boy_->setAccessibleName(QStringLiteral("Boy"));
    girl_->setAccessibleName(QStringLiteral("Girl"));
    // Asked afresh on each call, so the note appears or goes only when showSettings() runs again.
    const QString voiceNote = actions_.voiceNote();
    voiceNoteLabel_->setText(voiceNote.isEmpty() ? QString() : QStringLiteral("🔊 ") + voiceNote);
    voiceNoteLabel_->setAccessibleName(voiceNote);
    voiceNoteLabel_->setVisible(!voiceNote.isEmpty());
    wearing_->setText(wearingLine(outfit));
}

// Editing can finish twice for one name, on Return and again on leaving the field. nameToSave() is
// given the stored name beside the typed text, and an empty result means nothing is written.
void BuddyCard::saveName() {
    if (const auto name = nameToSave(name_->text(), links_.services.settings.value().name()))
        links_.write({.name = *name}, QStringLiteral("buddy name"));
}

}  // namespace zivo::my_buddy
