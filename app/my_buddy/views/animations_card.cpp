/*
 * Shows a collapsible preview of the buddy's states and feelings, drawn in his current character
 * and outfit. The toggle button flips open_ and calls showGallery() with the stored settings;
 * showSettings() takes the same path with the settings it is given. Nothing is built while the
 * card is closed, and an open card rebuilds only when the character or outfit differs from the one
 * last built.
 */
#include "app/my_buddy/views/animations_card.h"

#include "app/base/background_task.h"
#include "app/buddy/model/settings_look.h"
#include "app/buddy_stage/mascot_view_rules.h"
#include "app/buddy_stage/views/mascot_emotion_gallery.h"
#include "app/buddy_stage/views/mascot_gallery.h"
#include "app/my_buddy/views/screen_parts.h"
#include "app/ui/label.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::my_buddy {

using buddy::MascotState;

AnimationsCard::AnimationsCard(BuddyCardLinks links) : links_(std::move(links)) {
    // Made without a parent and left out of this card's layout, because toggleButton() hands it
    // out to be placed in the header.
    toggle_ = new QPushButton(QStringLiteral("Preview"));
    toggle_->setObjectName(QStringLiteral("animations-toggle"));
    toggle_->setProperty("text-button", true);
    connect(toggle_, &QPushButton::clicked, this, [this] {
        open_ = !open_;
        showGallery(links_.services.settings.value());
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    galleryClosed_ = mutedLabel(QStringLiteral("See every move your buddy knows"), links_.services.theme);
    column->addWidget(galleryClosed_);
    galleryBox_ = new QWidget;
    galleryBox_->setObjectName(QStringLiteral("animations"));
    new QVBoxLayout(galleryBox_);
    galleryBox_->layout()->setContentsMargins(0, 0, 0, 0);
    galleryBox_->hide();
    column->addWidget(galleryBox_);
}

void AnimationsCard::showSettings(const BuddySettings& settings) {
    showGallery(settings);
}

void AnimationsCard::showGallery(const BuddySettings& settings) {
    toggle_->setText(open_ ? QStringLiteral("Hide") : QStringLiteral("Preview"));
    galleryClosed_->setVisible(!open_);
    galleryBox_->setVisible(open_);
    // galleryShown_ keeps its value while closed, so reopening with the same outfit shows the
    // widgets already built, and a change made meanwhile is caught by the key check below.
    if (!open_) return;
    const BuddyScreenServices& services = links_.services;
    const buddy::MascotCharacter character = buddy::characterFor(settings);
    const buddy::Outfit outfit = buddy::outfitFor(settings, services.clock.now());
    // The size part is a constant 0 because both galleries have fixed sizes here.
    const QString key = outfitKey(character, outfit, 0);
    if (key == galleryShown_) return;
    galleryShown_ = key;
    // takeAt() only removes the item from the layout, so the widget and the item each have to be
    // deleted. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = galleryBox_->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* gallery = new buddy_stage::MascotGallery(
        services.mascot, {.character = character,
                          .outfit = outfit,
                          .states = {buddy::kAllMascotStates.begin(), buddy::kAllMascotStates.end()},
                          .size = 120,
                          .signText = QStringLiteral("Call the care home!"),
                          .onTap = [speaker = &services.speaker](MascotState state) {
                              runInBackground(speaker->say(buddy_stage::mascotStateLabel(state), true),
                                              QStringLiteral("say state"));
                          }});
    gallery->setObjectName(QStringLiteral("state-gallery"));
    galleryBox_->layout()->addWidget(gallery);
    galleryBox_->layout()->addWidget(ui::label(QStringLiteral("Feelings"), {.pixelSize = 15, .weight = QFont::Bold}));
    // The range begins one past the start, which leaves the first entry of kAllMascotEmotions out
    // of the gallery.
    auto* feelings = new buddy_stage::MascotEmotionGallery(
        services.mascot, {.character = character,
                          .outfit = outfit,
                          .emotions = {buddy::kAllMascotEmotions.begin() + 1, buddy::kAllMascotEmotions.end()},
                          .size = 110});
    feelings->setObjectName(QStringLiteral("emotion-gallery"));
    galleryBox_->layout()->addWidget(feelings);
}

}  // namespace zivo::my_buddy
