/*
 * Lays out a one-row strip with the device count and two buttons, and refills it from the model.
 * The count combines the connections in the home state with the Bluetooth data in the model's
 * wider state, so a change in either needs a refresh() to show. Both buttons pass straight to the
 * model and change nothing in the strip themselves.
 */
#include "app/home/views/compact_devices.h"

#include "app/home/device_counts.h"
#include "app/home/rooms.h"
#include "app/home/views/panel_controls.h"
#include "app/home/workspace_model.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/workspace_colours.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zivo::home {

CompactDevices::CompactDevices(WorkspaceModel& model, QWidget* parent) : WorkspacePanel(model, parent) {
    setObjectName(QStringLiteral("compact-devices"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(
        ui::glyphLabel(ui::glyph::kDevices, {.size = 20, .colour = QColor::fromRgba(ui::colour::kGreen)}, this));
    row->addSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = ui::label(QStringLiteral("Devices"),
                            {.pixelSize = 13, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this);
    // Ignoring the width hint lets the title shrink in a narrow strip instead of forcing it wider;
    // the column's stretch gives it whatever the icon and buttons leave.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title);
    count_ = ui::label(QString(), {.pixelSize = 11, .colour = panelGrey(), .rounded = true, .wraps = false}, this);
    count_->setObjectName(QStringLiteral("device-count"));
    count_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(count_);
    row->addLayout(texts, 1);
    add_ = new ui::IconButton(ui::glyph::kAddCircle, QStringLiteral("Add device"), {.glyphSize = 19}, this);
    add_->setColour(QColor::fromRgba(ui::colour::kGreen));
    QObject::connect(add_, &QToolButton::clicked, this, [this] { model_.addDevice(); });
    row->addWidget(add_);
    // Kept as a local because refresh() never changes it: managing stays possible while offline,
    // unlike adding.
    auto* manage = new ui::IconButton(ui::glyph::kTune, QStringLiteral("Manage devices"), {.glyphSize = 19}, this);
    QObject::connect(manage, &QToolButton::clicked, this, [this] { model_.openRoom(room::kDevices); });
    row->addWidget(manage);
    refresh();
}

// Also run at the end of the constructor, so the count is filled in before the strip is first
// shown.
void CompactDevices::refresh() {
    count_->setText(deviceCountLine(model_.home().connections, model_.state().bluetooth));
    add_->setEnabled(model_.home().online);
}

}  // namespace zivo::home
