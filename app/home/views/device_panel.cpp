/*
 * Builds the devices room once, from top to bottom, and then keeps it in step with the model. The
 * constructor lays out the fixed widgets and wires their buttons to model calls; refresh() reads
 * the home and workspace states and sets texts, visibility and enabled states from them. Two
 * lists, the linked devices and the demo devices, are emptied and refilled, but only when a text
 * key made from their data differs from the one last shown, so other changes leave their rows
 * alone.
 */
#include "app/home/views/device_panel.h"

#include "app/backend_link/json_fields.h"
#include "app/base/background_task.h"
#include "app/home/device_counts.h"
#include "app/home/views/panel_controls.h"
#include "app/home/views/workspace_widgets.h"
#include "app/home/workspace_model.h"
#include "app/ui/button.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/switch_row.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/zivo_theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::home {

// The widgets end up as children of the panel, which owns them; the layouts only place them. Texts
// that depend on the state start empty here and get their words from the refresh() at the end.
DevicePanel::DevicePanel(WorkspaceModel& model, QWidget* parent) : WorkspacePanel(model, parent) {
    setObjectName(QStringLiteral("device-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->addWidget(ui::glyphLabel(ui::glyph::kDevices, {.size = 18}, this));
    header->addSpacing(8);
    header->addWidget(ui::label(QStringLiteral("Devices"),
                                {.pixelSize = 14, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this));
    header->addSpacing(8);
    auto* either = ui::label(QStringLiteral("Connect and control in either direction."),
                             {.pixelSize = 11, .colour = panelGrey(), .rounded = true, .wraps = false}, this);
    // Wrapping is turned on here after the label was made without it, so a narrow panel folds the
    // sentence instead of forcing the header wider. It may shrink to 60 pixels.
    either->setWordWrap(true);
    either->setMinimumWidth(60);
    header->addWidget(either, 1);
    column->addLayout(header);
    column->addSpacing(14);
    add_ =
        ui::button(QStringLiteral("Add device"),
                   {.glyph = ui::glyph::kAdd,
                    .iconSize = 16,
                    .iconColour = ui::zivoTheme(this).glass.primary,
                    .whenDisabled = ui::WhenDisabled::same,
                    .fontSize = 12,
                    .sheet = QStringLiteral("QPushButton { min-height: 34px; border-radius: 17px; padding: 0 14px; }")},
                   this);
    add_->setObjectName(QStringLiteral("add-device"));
    QObject::connect(add_, &QPushButton::clicked, this, [this] { model_.addDevice(); });
    column->addWidget(add_, 0, Qt::AlignLeft);
    column->addSpacing(8);
    hint_ = greyNote(QStringLiteral("Connect a phone or tablet over Wi-Fi, or one Bluetooth LE device."), 11, this);
    hint_->setContentsMargins(0, 12, 0, 12);
    column->addWidget(hint_);
    // Starts empty and holds one row for each linked phone plus one for the Bluetooth device;
    // refresh() alone fills it.
    peers_ = new QVBoxLayout;
    column->addLayout(peers_);
    stopWiFi_ =
        ui::button(QStringLiteral("Turn off Wi-Fi remote"), textButtonStyle(this, ui::glyph::kWifi, 14, 10), this);
    // The click hands the work to runInBackground() and does not touch the button: it goes away
    // once refresh() reads `wifi_enabled` as no longer true.
    QObject::connect(stopWiFi_, &QPushButton::clicked, this,
                     [this] { runInBackground(model_.stopWiFi(), QStringLiteral("stop Wi-Fi remote")); });
    column->addWidget(stopWiFi_, 0, Qt::AlignLeft);
    column->addSpacing(6);
    column->addWidget(ui::label(QStringLiteral("Multiple Wi-Fi · One Bluetooth"),
                                {.pixelSize = 10, .colour = panelGrey(), .rounded = true, .wraps = false}, this));
    column->addSpacing(20);
    column->addWidget(ui::label(QStringLiteral("Computer controls"),
                                {.pixelSize = 12, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this));
    column->addSpacing(6);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(ui::glyphLabel(ui::glyph::kLaptop, {.size = 16, .colour = panelGrey()}, this), 0,
                         Qt::AlignTop);
    statusRow->addSpacing(8);
    auto* statusTexts = new QVBoxLayout;
    statusTexts->setSpacing(2);
    statusTexts->addWidget(ui::label(QStringLiteral("Computer status"),
                                     {.pixelSize = 11, .weight = QFont::DemiBold, .rounded = true, .wraps = false},
                                     this));
    macStatus_ = greyNote(QString(), 10, this);
    macStatus_->setObjectName(QStringLiteral("mac-status"));
    statusTexts->addWidget(macStatus_);
    statusRow->addLayout(statusTexts, 1);
    checkMac_ =
        new ui::IconButton(ui::glyph::kRefresh, QStringLiteral("Check computer status"), {.glyphSize = 17}, this);
    QObject::connect(checkMac_, &QToolButton::clicked, this,
                     [this] { runInBackground(model_.checkMacStatus(), QStringLiteral("computer status")); });
    statusRow->addWidget(checkMac_);
    column->addLayout(statusRow);
    column->addSpacing(6);
    accessibility_ = greyNote(QString(), 10, this);
    column->addWidget(accessibility_);
    // Made without a text because refresh() names it after the permission state. The click asks
    // the model the same thing under either name.
    accessibilityButton_ = ui::button(QString(), textButtonStyle(this, ui::glyph::kAccessibilityNew, 16, 11), this);
    QObject::connect(accessibilityButton_, &QPushButton::clicked, this, [this] { model_.askMacPermissions(); });
    column->addWidget(accessibilityButton_, 0, Qt::AlignLeft);
    accessibilitySteps_ = greyNote(QStringLiteral("When the desktop asks, allow Zivo to control the keyboard and "
                                                  "mouse. Then check permissions again."),
                                   10, this);
    column->addWidget(accessibilitySteps_);
    QWidget* demo = wrapRows(this);
    // The cast is unchecked: it relies on wrapRows() giving its widget a QVBoxLayout. The layout
    // is kept so that refresh() can swap the rows while the Collapsible around them stays.
    demo_ = static_cast<QVBoxLayout*>(demo->layout());
    column->addWidget(new Collapsible(0, QStringLiteral("Demo devices"), demo, 6, this));
    column->addStretch(1);
    // Must come last, since it writes to nearly every widget made above.
    refresh();
}

// Runs again on each change of the model, so it must be cheap to repeat. Single widgets are simply
// set again; the two lists are compared by key first, since rebuilding them would destroy a button
// under the pointer or with the keyboard focus.
void DevicePanel::refresh() {
    const assistant::HomeState& s = model_.home();
    const WorkspaceState& w = model_.state();
    add_->setEnabled(s.online);
    const Json peers = remotePeers(s.connections);
    const Json device = bluetoothDevice(w.bluetooth);
    // The invitation shows only while nothing is linked: one phone, even an offline one, or a
    // Bluetooth device hides it.
    hint_->setVisible(peers.empty() && device.is_null());
    // The whole JSON is the key, so a changed name, id or online flag all cause a rebuild. A dump
    // is never empty (a null device gives \"null\"), so the first refresh always differs from the
    // empty peersShown_.
    const QString peersKey = QString::fromStdString(peers.dump() + device.dump());
    if (peersKey != peersShown_) {
        peersShown_ = peersKey;
        // takeAt() gives up the layout item but not its widget, so both have to be deleted. The
        // widget goes by deleteLater() because this refresh may have been set off by a click on
        // that very row's button.
        while (QLayoutItem* item = peers_->takeAt(0)) {
            if (QWidget* row = item->widget()) row->deleteLater();
            delete item;
        }
        // Phones and the Bluetooth device share this row: glyph, name over detail, and an unlink
        // button that runs `onUnlink`.
        const auto addRow = [this](char16_t glyph, QColor colour, const QString& name, const QString& detail,
                                   const QString& unlink, std::function<void()> onUnlink) {
            auto* row = new QWidget(this);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 2, 0, 2);
            layout->addWidget(ui::glyphLabel(glyph, {.size = 17, .colour = colour}, row));
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            texts->addWidget(
                ui::label(name, {.pixelSize = 12, .weight = QFont::Medium, .rounded = true, .wraps = false}, row));
            texts->addWidget(
                ui::label(detail, {.pixelSize = 10, .colour = panelGrey(), .rounded = true, .wraps = false}, row));
            layout->addLayout(texts, 1);
            auto* button = new ui::IconButton(ui::glyph::kLinkOff, unlink, {.glyphSize = 17}, row);
            // With the row as context the connection and the captured id end when the row does, so
            // an old row cannot act after its replacement.
            QObject::connect(button, &QToolButton::clicked, row, std::move(onUnlink));
            layout->addWidget(button);
            peers_->addWidget(row);
        };
        for (const Json& peer : peers) {
            const QString name = optionalText(peer, "name").value_or(QStringLiteral("Phone"));
            const bool online = assistant::isTrueAt(peer, "online");
            // Copied out so that the click handler keeps its own id after `peers`, a local, is
            // gone. A peer without an id gives null.
            const Json id = peer.value("id", Json());
            // Online phones get a green glyph, others the panel's grey; a missing flag counts as
            // offline.
            addRow(ui::glyph::kWifi, online ? QColor::fromRgba(ui::colour::kGreen) : panelGrey(), name,
                   online ? QStringLiteral("Wi-Fi remote · Online") : QStringLiteral("Wi-Fi remote · Offline"),
                   QStringLiteral("Disconnect ") + name,
                   [this, id] { runInBackground(model_.disconnectWiFi(id), QStringLiteral("disconnect phone")); });
        }
        // At most one Bluetooth row, after the phones. A device that is present but not yet
        // connected reads as connecting, and its button can already drop it.
        if (!device.is_null()) {
            addRow(ui::glyph::kBluetooth, {}, optionalText(device, "name").value_or(QStringLiteral("Bluetooth device")),
                   assistant::isTrueAt(device, "connected") ? QStringLiteral("Bluetooth link connected")
                                                            : QStringLiteral("Connecting…"),
                   QStringLiteral("Disconnect Bluetooth"),
                   [this] { runInBackground(model_.disconnectBluetooth(), QStringLiteral("disconnect Bluetooth")); });
        }
    }
    stopWiFi_->setVisible(assistant::isTrueAt(s.connections, "wifi_enabled"));
    // A running check hides the last result. Otherwise that result shows, or the invitation while
    // there has been none.
    macStatus_->setText(w.checkingMac
                            ? QStringLiteral("Checking…")
                            : w.macStatus.value_or(QStringLiteral("Check battery, storage, Wi-Fi and volume.")));
    // Disabled during a check, so a second click cannot start another one beside it.
    checkMac_->setEnabled(!w.checkingMac);
    accessibility_->setText(w.accessibilityGranted
                                ? QStringLiteral("Keyboard control permission granted")
                                : QStringLiteral("App launching is ready. Advanced controls need Keyboard control "
                                                 "permission and may be limited by the system."));
    accessibilityButton_->setText(w.accessibilityGranted ? QStringLiteral("Check permissions")
                                                         : QStringLiteral("Enable Keyboard control"));
    accessibilitySteps_->setVisible(!w.accessibilityGranted);

    // Busy is part of the key because it decides whether the switches are enabled. The devices
    // {\"lamp\":true} give the key {\"lamp\":true}- when idle and {\"lamp\":true}b when busy, so
    // the start and the end of a request each rebuild the rows.
    const QString demoKey = QString::fromStdString(s.devices.dump()) + (s.busy ? u'b' : u'-');
    if (demoKey != demoShown_) {
        demoShown_ = demoKey;
        while (QLayoutItem* item = demo_->takeAt(0)) {
            if (QWidget* row = item->widget()) row->deleteLater();
            delete item;
        }
        // Anything but an object leaves the list empty; an array would otherwise give rows named
        // after its indexes.
        if (s.devices.is_object()) {
            for (const auto& [name, on] : s.devices.items()) {
                // A copy, which the handler below keeps: the name itself belongs to the state
                // being walked and may be gone when the switch is used.
                const QString label = QString::fromStdString(name);
                auto* row = settingRow(
                    QString(), 0, label, QString(),
                    [this, label](bool wanted) {
                        runInBackground(model_.mutate(QStringLiteral("/devices/set"),
                                                      Json{{"name", json::fromQString(label)}, {"active", wanted}}),
                                        QStringLiteral("demo device"));
                    },
                    this);
                // Only a JSON true counts as on; 1 or the text \"true\" shows as off.
                row->setOn(on == Json(true));
                // While a request runs the switches are locked; the key change when it ends brings
                // them back.
                row->control()->setEnabled(!s.busy);
                demo_->addWidget(row);
            }
        }
    }
}

}  // namespace zivo::home
