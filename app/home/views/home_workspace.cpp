/*
 * Lays out the workspace: header, room bar, scrolling body, busy strip and a floating message.
 * Model changes arrive in refresh(), which first lets layoutBody() decide whether the body must be
 * built anew and then passes the state to the bar, the header and the tracked panels. layoutBody()
 * remembers what the body was built for and replaces it when one of those facts changes or a
 * caller forces it. Rooms come from a table of factories, which setRoom() can extend; the
 * permission checklist takes the body's place while the model is gated.
 */
#include "app/home/views/home_workspace.h"

#include "app/backend_link/backend_request.h"
#include "app/base/background_task.h"
#include "app/devices/views/add_device_sheet.h"
#include "app/home/note_list_rules.h"
#include "app/home/rooms.h"
#include "app/home/views/command_panel.h"
#include "app/home/views/compact_devices.h"
#include "app/home/views/confirm_overlay.h"
#include "app/home/views/device_panel.h"
#include "app/home/views/glass_panel.h"
#include "app/home/views/live_transcript.h"
#include "app/home/views/note_editor.h"
#include "app/home/views/note_list.h"
#include "app/home/views/now_panel.h"
#include "app/home/views/room_pill_bar.h"
#include "app/home/views/room_placeholder.h"
#include "app/home/views/voice_panel.h"
#include "app/home/views/window_panel.h"
#include "app/home/views/workspace_header.h"
#include "app/home/workspace_model.h"
#include "app/permissions/views/permissions_panel.h"
#include "app/skills/views/skills_sheet.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/zivo_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zivo::home {

namespace {

// In pixels of the workspace's own width: 519 is compact, 520 is not.
constexpr int kCompactBelow = 520;
// A workspace lower than this (a small screen's) leaves the home room to the
// conversation: the devices have their own room.
constexpr int kLowBelow = 300;

// Wraps `content` so that it follows the area's width and scrolls only up and down. The area takes
// ownership of `content` and has no parent until the caller places it.
QScrollArea* verticalScroll(QWidget* content) {
    auto* scroll = new QScrollArea;
    // No Tab stop of its own: it would show nothing; the controls inside are.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// A room whose screens come later, or whose services do not run yet.
QWidget* placeholder(const RoomEntry& room) {
    return new GlassPanel(new RoomPlaceholder(room.id + QStringLiteral("-room"), room.glyph, room.label,
                                              QStringLiteral("This room opens in the next version of Zivo.")),
                          QMargins());
}

// Gives a room the surroundings its entry asks for. The glass gets no padding here, so the content
// has to bring its own margins.
QWidget* framed(RoomFrame frame, QWidget* content) {
    switch (frame) {
        case RoomFrame::own:
            return content;
        case RoomFrame::glass:
            return new GlassPanel(content, QMargins());
        case RoomFrame::scrolledGlass:
            return verticalScroll(new GlassPanel(content, QMargins()));
    }
    // A value not handled above leaves the content unframed.
    return content;
}

}  // namespace

// Rooms listed here are built in; setRoom() may replace them or add others. The widgets are made
// before the model's signals are connected, since refresh() uses them without checking most of
// them.
HomeWorkspace::HomeWorkspace(WorkspaceModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      rooms_{{room::kHome, [this](RoomLook look) { return homeRoom(look.compact); }},
             {room::kNotes, [this](RoomLook look) { return notesRoom(look.compact); }},
             {room::kSkills, [this](RoomLook) { return skillsRoom(); }},
             {room::kDevices, [this](RoomLook) { return devicesRoom(); }},
             {room::kVoice, [this](RoomLook) { return voiceRoom(); }}},
      snackTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("workspace"));
    // Thin scroll bars that show only their handle, sideways too: a row
    // that runs on past the edge shows that it scrolls.
    setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(127, 132, 155, 0.45); border-radius: 3px; min-height: 24px; }"
        "QScrollBar:horizontal { height: 6px; background: transparent; margin: 0 4px; }"
        "QScrollBar::handle:horizontal { background: rgba(127, 132, 155, 0.45); border-radius: 3px; min-width: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new WorkspaceHeader(model_, this);
    column->addWidget(header_);
    column->addSpacing(6);
    barSlot_ = new QWidget(this);
    // The height is fixed so that the body does not jump up when the gate removes the bar.
    barSlot_->setFixedHeight(28);
    new QHBoxLayout(barSlot_);
    barSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(barSlot_);
    column->addSpacing(10);
    bodyHost_ = new QWidget(this);
    new QVBoxLayout(bodyHost_);
    bodyHost_->layout()->setContentsMargins(0, 0, 0, 0);
    // On a screen too small for a room it scrolls below the room bar rather
    // than lay its parts over each other.
    bodyScroll_ = verticalScroll(bodyHost_);
    column->addWidget(bodyScroll_, 1);
    // Once the room is laid out at a new size, what has the keyboard stays in sight.
    QObject::connect(bodyScroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                     [this] { QTimer::singleShot(0, this, [this] { keepFocusInSight(); }); });

    auto* strip = new QWidget(this);
    // Keeps its 4 pixels (1 + 2 + 1) even when the progress bar is hidden, so the body does not
    // change height with each request.
    strip->setFixedHeight(4);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(24, 1, 24, 1);
    busy_ = new QProgressBar(strip);
    busy_->setObjectName(QStringLiteral("busy"));
    // An equal minimum and maximum make Qt show a moving bar without a percentage.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedHeight(2);
    busy_->setStyleSheet(
        QStringLiteral("QProgressBar { border-radius: 1px; background: rgba(127,132,155,0.2); } "
                       "QProgressBar::chunk { border-radius: 1px; }"));
    stripRow->addWidget(busy_);
    column->addWidget(strip);

    // Floats over the other parts: it is in no layout, and showMessage() places it by hand.
    snack_ = ui::label(QString(),
                       {.pixelSize = 12, .weight = QFont::Medium, .colour = Qt::white, .rounded = true, .wraps = false},
                       this);
    snack_->setObjectName(QStringLiteral("snack-bar"));
    snack_->setWordWrap(true);
    snack_->setAlignment(Qt::AlignCenter);
    snack_->setStyleSheet(QStringLiteral("#snack-bar { color: white; background: %1; border-radius: 14px; "
                                         "padding: 10px 16px; }")
                              .arg(ui::zivoTheme(this).glass.snackBar.name(QColor::HexArgb)));
    snack_->hide();
    snackTimer_->setSingleShot(true);
    QObject::connect(snackTimer_, &QTimer::timeout, snack_, &QWidget::hide);

    // Both functions capture this widget, so the model must not call them once it is gone.
    model_.setDialogs(UserDialogs{[this](const QString& text) { showMessage(text); },
                                  [this](QString title, QString cancel, QString confirm) {
                                      return ConfirmOverlay::ask(this, std::move(title), std::move(cancel),
                                                                 std::move(confirm));
                                  }});
    QObject::connect(&model_, &WorkspaceModel::changed, this, [this] { refresh(); });
    // A streamed piece touches the conversation alone.
    QObject::connect(&model_, &WorkspaceModel::liveReplyChanged, this, [this] {
        if (command_) command_->showLiveReply();
    });
    // Forced, as there is nothing yet to compare with. The refresh() after it finds the same facts
    // and only fills in the state.
    layoutBody(true);
    refresh();
}

// Shows one message at a time: a new one replaces the text of the last instead of waiting behind
// it.
void HomeWorkspace::showMessage(const QString& text) {
    snack_->setText(text);
    const int w = std::min(420, width() - 48);
    // At most 420 pixels, with 24 free on each side, but never under 120: a workspace 800 wide
    // gives 420, one of 400 gives 352, one of 150 gives 120 instead of 102.
    snack_->setFixedWidth(std::max(120, w));
    // Needs the width set above, because the height of a wrapped text follows from it; the
    // centring below needs both.
    snack_->adjustSize();
    snack_->move((width() - snack_->width()) / 2, height() - snack_->height() - 18);
    snack_->show();
    snack_->raise();
    // Starting a running timer begins it again, so a second message gets its full four seconds.
    snackTimer_->start(4000);
}

// Scrolls the body so that the focused control is seen whole, for example after the window became
// lower.
void HomeWorkspace::keepFocusInSight() {
    QWidget* focus = focusWidget();
    // A room being replaced keeps its focus until it is gone: not shown.
    if (!focus || !focus->isVisible() || !bodyHost_->isAncestorOf(focus)) return;
    // The whole of it (a text field alone would show only its cursor).
    const QRect place(focus->mapTo(bodyHost_, QPoint()), focus->size());
    // The margin is half the control's height plus 8, measured from its centre. A field 40 high
    // brings 28 pixels either way into view, which is the field and 8 beyond each edge.
    bodyScroll_->ensureVisible(place.center().x(), place.center().y(), 0, place.height() / 2 + 8);
}

void HomeWorkspace::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    header_->setAvailableWidth(width());
    // Unforced, so dragging the window's edge rebuilds the room only when the size crosses a
    // compact or low limit.
    layoutBody(false);
    for (QObject* child : children()) {
        // An open confirmation has to go on covering the workspace, and no layout does that for
        // it.
        if (auto* overlay = qobject_cast<ConfirmOverlay*>(child)) overlay->setGeometry(rect());
    }
}

void HomeWorkspace::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A change of palette rebuilds the body only if it switched between light and dark. Before the
    // first layout there may be no host to build into, hence the check of built_.
    if (event->type() == QEvent::PaletteChange && built_) layoutBody(false);
}

template <class Panel>
Panel* HomeWorkspace::track(Panel* panel) {
    // Registers a panel for refresh() and hands it back, so rooms can wrap it in the same
    // expression. A panel not passed through here gets no refreshes from the workspace.
    panels_.emplace_back(panel);
    return panel;
}

// Brings everything shown up to date with the model.
void HomeWorkspace::refresh() {
    const WorkspaceState& w = model_.state();
    const assistant::HomeState& s = model_.home();
    // Comes first: it may replace the bar and the panels, and the steps below must reach the new
    // ones.
    layoutBody(false);
    if (bar_) {
        bar_->setPills(roomPills(badges()), w.room);
    }
    header_->refresh();
    // The add-device sheet is not a tracked panel, so it gets its Bluetooth state by hand.
    if (addDevice_) addDevice_->setBluetooth(w.bluetooth);
    for (const auto& panel : panels_) {
        if (panel) panel->refresh();
    }
    busy_->setVisible(s.busy);
    // After layoutBody(), so transcripts in a room built just now are told as well.
    applyMotion();
}

// Gathers the counts and flags for the room bar. Notes are counted after noteItems() has turned
// the raw data into items.
RoomBadges HomeWorkspace::badges() const {
    const WorkspaceState& w = model_.state();
    RoomBadges badges;
    badges.notes = int(noteItems(model_.home().notes).size());
    badges.openReminders = w.openReminders;
    badges.memoryOpen = w.memoryOpen;
    badges.unreadImportantMail = w.unreadImportantMail;
    return badges;
}

// Refers to the caller's object rather than a copy. The setting is applied at once because the
// signal tells only of later changes.
void HomeWorkspace::followAppearance(const platform::PlatformAppearance& appearance) {
    appearance_ = &appearance;
    connect(appearance_, &platform::PlatformAppearance::changed, this, &HomeWorkspace::applyMotion);
    applyMotion();
}

// Does nothing until followAppearance() was called. The search goes through the whole widget tree,
// so no room has to report its transcripts.
void HomeWorkspace::applyMotion() {
    if (!appearance_) return;
    const bool reduced = appearance_->current().reducedMotion;
    for (LiveTranscript* transcript : findChildren<LiveTranscript*>()) transcript->setReducedMotion(reduced);
}

void HomeWorkspace::setRoom(const QString& id, RoomFactory make) {
    rooms_[id] = std::move(make);
    // Forced, since the factory is not among the facts layoutBody() compares. A room not on screen
    // picks up the new factory when it is next opened.
    if (builtRoom_ == id) layoutBody(true);
}

void HomeWorkspace::setKeysCard(std::function<QWidget*(std::function<void()> onChanged)> make) {
    keysCard_ = std::move(make);
    // The voice panel is given the card's factory when it is made, so one already showing must be
    // made again.
    if (builtRoom_ == room::kVoice) layoutBody(true);
}

// The gate is kept by address and must outlive its use here. The checklist shows only while the
// model is gated as well; until then the rooms stay.
void HomeWorkspace::setPermissionChecklist(permissions::PermissionGate& gate, std::function<void()> close) {
    permissionGate_ = &gate;
    closePermissions_ = std::move(close);
    layoutBody(true);
}

// Replaces the body when the room, compact or low size, gate, add-device page or light and dark
// theme differ from what it was built for. `force` is for changes outside these, such as a new
// factory.
void HomeWorkspace::layoutBody(bool force) {
    const WorkspaceState& w = model_.state();
    const QString room = shownRoom(w.room);
    const bool compact = width() < kCompactBelow;
    const bool low = height() < kLowBelow;
    const bool dark = ui::darkTheme(this);
    // Without a checklist to show (a window without the gate) the rooms stay.
    const bool gated = w.gated && permissionGate_;
    if (!force && built_ && room == builtRoom_ && compact == builtCompact_ && low == builtLow_ &&
        gated == builtGated_ && w.addingDevice == builtAdding_ && dark == builtDark_) {
        // Leaving here keeps the widgets, with their focus, scroll position and typed text,
        // through ordinary refreshes.
        return;
    }
    built_ = true;
    // These are recorded before the room is built, because buildRoom() reads builtDark_ and
    // homeRoom() reads builtLow_.
    builtRoom_ = room;
    builtCompact_ = compact;
    builtLow_ = low;
    builtAdding_ = w.addingDevice;
    builtDark_ = dark;

    // The room bar is dropped while the gate hides it, and starts afresh.
    if (gated != builtGated_ || force) {
        builtGated_ = gated;
        if (gated && bar_) {
            delete bar_;
            bar_ = nullptr;
        } else if (!gated && !bar_) {
            // A forced rebuild keeps a bar that is already there. A new one gets its pills now, as
            // layoutBody() also runs without a refresh() after it.
            bar_ = new RoomPillBar([this](const QString& id) { model_.openRoom(id); }, barSlot_);
            barSlot_->layout()->addWidget(bar_);
            bar_->setPills(roomPills(badges()), w.room);
        }
    }

    // Old panels stay alive for a moment after this; clearing the list and command_ first means no
    // refresh or streamed text reaches them.
    panels_.clear();
    command_ = nullptr;
    if (body_) {
        body_->hide();
        // Deferred because a click inside the old room can lead here, such as the back button of
        // the add-device page. Hidden, the old body takes no space in the layout until it is gone.
        body_->deleteLater();
    }
    // The same function is given twice, once for each way to leave the checklist.
    QWidget* body = gated ? new permissions::PermissionsPanel(*permissionGate_, closePermissions_, closePermissions_)
                          : buildRoom(room, compact);
    body_ = body;
    // A scroll area that holds a room's parts is no Tab stop of its own: it
    // would show nothing; the parts inside are.
    if (auto* area = qobject_cast<QScrollArea*>(body)) area->setFocusPolicy(Qt::NoFocus);
    for (QScrollArea* area : body->findChildren<QScrollArea*>()) area->setFocusPolicy(Qt::NoFocus);
    bodyHost_->layout()->addWidget(body);
    // Shown now rather than when the layout gets to it, so the focus request below goes to a
    // visible widget.
    body->show();
    // Each room opens at its top, its heading in sight, wherever the last
    // one was scrolled to.
    bodyScroll_->verticalScrollBar()->setValue(0);
    // Typing goes to the command field from the moment the home room shows,
    // where it can be seen once the room is laid out.
    if (command_) command_->field()->setFocus(Qt::OtherFocusReason);
}

// Makes the room's content from its factory and frames it. No factory, an empty one or one that
// returns null all end in the placeholder, so the body is never empty.
QWidget* HomeWorkspace::buildRoom(const QString& id, bool compact) {
    const RoomEntry& room = shownRoomEntry(id);
    if (const auto make = rooms_.find(room.id); make != rooms_.end() && make->second) {
        if (QWidget* content = make->second(RoomLook{builtDark_, compact})) return framed(room.frame, content);
    }
    return placeholder(room);
}

QWidget* HomeWorkspace::notesRoom(bool compact) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* list = new GlassPanel(track(new NoteList(model_)));
    // The editor takes what is left: at 500 pixels wide the list's 150 and the gap of 12 leave it
    // 338.
    list->setFixedWidth(compact ? 150 : 210);
    layout->addWidget(list);
    layout->addWidget(new GlassPanel(track(new NoteEditor(model_))), 1);
    return row;
}

QWidget* HomeWorkspace::skillsRoom() {
    return new skills::SkillsSheet(
        assistant::requestThrough(model_.backend()),
        [this](const QString& name) {
            // The home room opens first, so the conversation is there for the answer. That may
            // replace this very sheet, whose deferred deletion keeps it and this handler alive
            // until ask() has been called. A skill named \"timer\" is asked for as \"run timer\".
            model_.openRoom(room::kHome);
            model_.ask(QStringLiteral("run ") + name);
        },
        [this] { runInBackground(model_.homeModel().loadAIStatus(), QStringLiteral("AI status")); });
}

QWidget* HomeWorkspace::devicesRoom() {
    // One room with two pages: the device panel, or the add-device page while the model says so.
    // layoutBody() compares addingDevice, so a switch between them rebuilds the room.
    if (!model_.state().addingDevice) return verticalScroll(new GlassPanel(track(new DevicePanel(model_))));
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    auto* back =
        new ui::IconButton(ui::glyph::kArrowBack, QStringLiteral("Back to devices"), {.glyphSize = 18}, column);
    back->setObjectName(QStringLiteral("add-device-back"));
    QObject::connect(back, &QToolButton::clicked, this, [this] { model_.closeAddDevice(); });
    header->addWidget(back);
    header->addWidget(ui::label(QStringLiteral("Add device"),
                                {.pixelSize = 14, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, column),
                      1);
    layout->addLayout(header);
    auto* sheet = new devices::AddDeviceSheet(assistant::requestThrough(model_.backend()), model_.bluetooth(),
                                              model_.clock(), model_.timers());
    // A new sheet needs the present state at once; refresh() passes on later ones through
    // addDevice_.
    sheet->setBluetooth(model_.state().bluetooth);
    addDevice_ = sheet;
    layout->addWidget(verticalScroll(sheet), 1);
    return new GlassPanel(column, QMargins(4, 4, 4, 0));
}

QWidget* HomeWorkspace::voiceRoom() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->setSpacing(10);
    layout->addWidget(new GlassPanel(track(new WindowPanel(model_)), QMargins(14, 6, 14, 6)));
    // keysCard_ may still be empty here; setKeysCard() rebuilds the room when one arrives.
    layout->addWidget(new GlassPanel(track(new VoicePanel(model_, keysCard_))));
    return verticalScroll(column);
}

// The same panels in two shapes: compact puts the device strip above the conversation; wide puts
// the devices and the now panel in a column beside it.
QWidget* HomeWorkspace::homeRoom(bool compact) {
    auto* command = track(new CommandPanel(model_));
    // Kept so that streamed replies and the first keyboard focus reach this panel directly.
    command_ = command;
    auto* devices = new GlassPanel(track(new CompactDevices(model_)), QMargins(14, 8, 6, 8));
    auto* home = new QWidget;
    if (compact) {
        auto* layout = new QVBoxLayout(home);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        devices->setFixedHeight(62);
        layout->addWidget(devices);
        // A low workspace gives the strip's 62 pixels and the gap to the conversation. This
        // follows addWidget() because a panel shown without a parent would open as a window of its
        // own.
        devices->setVisible(!builtLow_);
        layout->addWidget(new GlassPanel(command), 1);
        return home;
    }
    auto* layout = new QHBoxLayout(home);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new GlassPanel(command), 1);
    auto* side = new QWidget(home);
    // At the narrowest wide size, 520, the column and the gap of 12 leave 288 pixels for the
    // conversation.
    side->setFixedWidth(220);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(10);
    devices->setFixedHeight(64);
    sideColumn->addWidget(devices);
    sideColumn->addWidget(new GlassPanel(track(new NowPanel(model_))), 1);
    layout->addWidget(side);
    return home;
}

}  // namespace zivo::home
