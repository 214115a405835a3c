/*
 * Builds two switch rows whose callbacks send the user's choice to the model, while refresh()
 * copies the model's state back into the rows.
 */
#include "app/home/views/window_panel.h"

#include "app/home/views/panel_controls.h"
#include "app/home/workspace_model.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/switch_row.h"

#include <QVBoxLayout>

namespace zivo::home {

WindowPanel::WindowPanel(WorkspaceModel& model, QWidget* parent) : WorkspacePanel(model, parent) {
    setObjectName(QStringLiteral("window-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    onTop_ = settingRow(
        QStringLiteral("always-on-top"), ui::glyph::kPushPin, QStringLiteral("Always on top"),
        QStringLiteral("Keep Zivo floating above other windows"), [this](bool on) { model_.setAlwaysOnTop(on); }, this);
    // The row's wanted value is ignored: the model flips its own flag, so row and model must agree
    // before a click, which refresh() sees to.
    mute_ = settingRow(
        QStringLiteral("mute"), ui::glyph::kVolumeUp, QStringLiteral("Mute Zivo’s voice"),
        QStringLiteral("Zivo keeps listening and acting; replies and reminders show as text"),
        [this](bool) { model_.toggleMute(); }, this);
    column->addWidget(onTop_);
    column->addWidget(mute_);
    // Both rows must exist before this, since refresh() dereferences them.
    refresh();
}

void WindowPanel::refresh() {
    onTop_->setOn(model_.state().alwaysOnTop);
    mute_->setOn(model_.home().muted);
    mute_->setGlyph(model_.home().muted ? ui::glyph::kVolumeOff : ui::glyph::kVolumeUp);
}

}  // namespace zivo::home
