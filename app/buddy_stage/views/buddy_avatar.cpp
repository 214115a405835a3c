/*
 * Shows the buddy in one child view whose settings are rebuilt as a whole from the inputs, the
 * shared settings and the clock. Construction, a settings change and a new state each go through
 * the same builder.
 */
#include "app/buddy_stage/views/buddy_avatar.h"

#include "app/buddy/model/settings_look.h"

#include <QVBoxLayout>

namespace zivo::buddy_stage {

BuddyAvatar::BuddyAvatar(const MascotView::Services& services, Listenable<BuddySettings>& settings, const Clock& clock,
                         Inputs inputs, QWidget* parent)
    : QWidget(parent), settings_(settings), clock_(clock), inputs_(std::move(inputs)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new MascotView(services, viewSettings(settings_.value()), this);
    layout->addWidget(view_, 0, Qt::AlignHCenter);
    listener_ = settings_.addListener([this](const BuddySettings& value) { view_->setSettings(viewSettings(value)); });
}

BuddyAvatar::~BuddyAvatar() {
    // The listener captures this avatar, so it must go before the avatar does; the settings are
    // held by reference and must outlive it.
    settings_.removeListener(listener_);
}

void BuddyAvatar::setState(buddy::MascotState state) {
    if (state == inputs_.state) return;
    inputs_.state = state;
    view_->setSettings(viewSettings(settings_.value()));
}

MascotViewSettings BuddyAvatar::viewSettings(const BuddySettings& settings) const {
    MascotViewSettings view;
    view.state = inputs_.state;
    view.character = buddy::characterFor(settings);
    // The outfit is chosen for the clock's time at each rebuild.
    view.outfit = buddy::outfitFor(settings, clock_.now());
    view.height = inputs_.height;
    view.semanticLabel = inputs_.label.value_or(settings.name() + QStringLiteral(", your Zivo buddy"));
    return view;
}

}  // namespace zivo::buddy_stage
