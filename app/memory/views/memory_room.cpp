/*
 * Puts the room together and keeps what must outlast a redraw: the search field and its text, the
 * chosen tab and the set of opened points. A change reported by the controller, or a click that
 * alters this state, leads to rebuild(), which replaces the whole content instead of patching it.
 * The cards therefore only read the state while they are built and send changes back through
 * callbacks or the controller. Typing is the exception, as it refreshes just the heard lines.
 * Tasks that may end after the room share its alive flag, which the destructor clears.
 */
#include "app/memory/views/memory_room.h"

#include "app/base/background_task.h"
#include "app/memory/views/memory_day_bar.h"
#include "app/memory/views/memory_heard_card.h"
#include "app/memory/views/memory_points_card.h"
#include "app/memory/views/memory_room_parts.h"
#include "app/memory/views/memory_settings_card.h"
#include "app/ui/button.h"
#include "app/ui/fonts.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/line_up.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/workspace_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::memory {

using namespace room;

MemoryRoom::MemoryRoom(Services services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Made once and hidden, as only the heard card shows it. It belongs to the room while no card
    // holds it.
    searchField_ = new QLineEdit(this);
    searchField_->setObjectName(QStringLiteral("memory-search"));
    searchField_->setPlaceholderText(QStringLiteral("Search what Zivo heard"));
    searchField_->addAction(
        ui::glyphIcon(ui::materialIconFamily(), ui::glyph::kSearch, QColor::fromRgba(ui::colour::kGrey)),
        QLineEdit::LeadingPosition);
    searchField_->hide();
    // The text is stored for the next heard card and, when one is showing, passed on at once. A
    // full rebuild here would pull the field out from under the user with each letter.
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        query_ = typed;
        if (heardCard_) heardCard_->showLines(query_);
    });
    // The callback holds a bare pointer to the room, so the destructor has to remove the listener.
    listener_ = services_.controller.addListener([this] { rebuild(); });
    rebuild();
}

MemoryRoom::~MemoryRoom() {
    *alive_ = false;
    // After this the controller can no longer call rebuild() on a destroyed room. The flag above
    // covers the other way back, through coroutines that are still waiting.
    services_.controller.removeListener(listener_);
}

// Replaces the content with what the controller's state calls for now. It is often called from a
// button inside the old content, so nothing here may delete that content directly.
void MemoryRoom::rebuild() {
    MemoryController& c = services_.controller;
    // The search field outlives each build, so typing keeps its place.
    searchField_->setParent(this);
    searchField_->hide();
    // The old card is about to go; a pointer left behind would send the next typed letter to a
    // deleted widget when no new heard card is made.
    heardCard_ = nullptr;
    if (content_) {
        // Hidden at once, so it takes no space in the layout beside the new content, but deleted
        // later, because the button whose click led here is still in the middle of its signal.
        content_->hide();
        content_->deleteLater();
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(12);
    // The order matters: whether Memory is enabled means nothing before the state is loaded. Until
    // then the card shows the error if there is one, otherwise the waiting text.
    if (!c.loaded()) {
        auto* loading = new GlassCard(this);
        loading->column()->addWidget(ui::label(c.error().value_or(QStringLiteral("Opening Memory…")),
                                               {.pixelSize = 12,
                                                .colour = QColor::fromRgba(ui::colour::kGrey),
                                                .name = QStringLiteral("memory-loading"),
                                                .rounded = true}));
        column->addWidget(loading);
    } else if (!c.enabled()) {
        column->addWidget(explanationCard());
    } else {
        column->addWidget(statusCard());
        column->addWidget(new MemoryDayBar(c, alive_, showHeard_, [this](bool heard) {
            // Clicking the tab that is already showing must not throw the cards away and build
            // them again.
            if (showHeard_ == heard) return;
            showHeard_ = heard;
            rebuild();
        }));
        if (showHeard_) {
            // The card takes over the search field and gets the stored query, so the same filter
            // applies after a rebuild.
            heardCard_ = new MemoryHeardCard(c, searchField_, query_, this);
            column->addWidget(heardCard_);
        } else {
            column->addWidget(new MemoryPointsCard(
                services_, alive_, expanded_,
                [this](qint64 id) {
                    // Flips the row and rebuilds. The set belongs to the room, so opened rows stay
                    // open when the cards are replaced, also by a change from the controller.
                    if (expanded_.contains(id))
                        expanded_.remove(id);
                    else
                        expanded_.insert(id);
                    rebuild();
                },
                this));
        }
        column->addWidget(new MemorySettingsCard(services_, alive_, this));
    }
    column->addStretch(1);
    auto* scroll = new QScrollArea(this);
    // No Tab stop of its own: it would show nothing; the cards' controls are.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The name tells whether the full room is showing or only the loading or explanation card.
    scroll->setObjectName(c.loaded() && c.enabled() ? QStringLiteral("memory-room") : QStringLiteral("memory-scroll"));
    scroll->setWidgetResizable(true);
    // The cards fit the room's width; only the height scrolls.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The viewport and the body would otherwise paint their own background over what lies behind
    // the room.
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    layout()->addWidget(scroll);
    // Remembered so the next rebuild() can find and drop it.
    content_ = scroll;
}

// Shown while Memory is off. It takes the retention days and the privacy line from the state, so
// the promises in the text follow the settings.
QWidget* MemoryRoom::explanationCard() {
    MemoryController& c = services_.controller;
    const MemoryState s = c.state();
    auto* frame = new GlassCard(this, QStringLiteral("memory-explain"));
    QVBoxLayout* layout = frame->column();
    const QColor grey = QColor::fromRgba(ui::colour::kGrey);
    layout->addWidget(
        ui::row({ui::glyphLabel(ui::glyph::kAutoStories,
                                {.size = 22, .colour = QColor::fromRgba(ui::colour::kAccentPurple), .picture = true}),
                 ui::label(QStringLiteral("Remember what I hear"),
                           {.pixelSize = 18, .weight = QFont::DemiBold, .rounded = true})},
                1));
    // Gives "1 day" but "7 days"; zero also takes the plural.
    const QString kept =
        QString::number(s.retentionDays) + (s.retentionDays == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
    const std::pair<char16_t, QString> lines[] = {
        {ui::glyph::kHearing,
         QStringLiteral("While Zivo waits for “Hi Zivo”, it can keep the words it hears as text.")},
        {ui::glyph::kLock, QStringLiteral("No sound is saved. The text stays on this computer for ") + kept +
                               QStringLiteral(", then it is deleted. You can delete it any time.")},
        {ui::glyph::kChecklist,
         QStringLiteral("Zivo makes a short list of your important tasks, plans and dates from it.")},
        {ui::glyph::kCloud, s.privacyLine + QStringLiteral(" You can turn this off.")},
        {ui::glyph::kRecordVoiceOver,
         QStringLiteral("Tell people near you when Memory is on. A small orange dot shows it.")},
    };
    for (const auto& [icon, line] : lines)
        layout->addWidget(ui::row({ui::glyphLabel(icon, {.size = 16, .colour = grey, .picture = true}),
                                   ui::label(line, {.pixelSize = 13, .rounded = true})},
                                  1));
    // The wording depends on whether the user has answered before: "until you turn it on" is meant
    // for someone who has not been asked yet.
    layout->addWidget(ui::label(s.asked ? QStringLiteral("Memory is off. Nothing is saved.")
                                        : QStringLiteral("Memory is off until you turn it on. Nothing is saved now."),
                                {.pixelSize = 12,
                                 .colour = QColor::fromRgba(ui::colour::kGrey),
                                 .name = QStringLiteral("memory-off-line"),
                                 .rounded = true}));
    auto* turnOn = ui::button(QStringLiteral("Turn on Memory"), {.kind = ui::ButtonKind::filled,
                                                                 .name = QStringLiteral("memory-turn-on"),
                                                                 .glyph = ui::glyph::kRecord,
                                                                 .iconColour = Qt::white,
                                                                 .textIsName = true});
    // The click only starts the controller's task. The card stays as it is until the listener
    // brings a rebuild.
    connect(turnOn, &QPushButton::clicked, this,
            [this] { runInBackground(services_.controller.turnOn(), QStringLiteral("memory on")); });
    QWidget* buttons = ui::row({turnOn});
    // Once the question has been answered there is nothing left to put off, so only the first
    // button remains.
    if (!s.asked) {
        auto* notNow =
            ui::button(QStringLiteral("Not now"),
                       {.kind = ui::ButtonKind::text, .name = QStringLiteral("memory-not-now"), .textIsName = true});
        connect(notNow, &QPushButton::clicked, this,
                [this] { runInBackground(services_.controller.notNow(), QStringLiteral("memory not now")); });
        // The cast is unchecked and relies on ui::row using a QHBoxLayout; another layout there
        // would break this line. Index 1 puts the button right after "Turn on Memory".
        static_cast<QHBoxLayout*>(buttons->layout())->insertWidget(1, notNow);
    }
    layout->addWidget(buttons);
    return frame;
}

// Shows the controller's status line with one action beside it: Resume while paused, otherwise a
// button with the ways to pause or turn off.
QWidget* MemoryRoom::statusCard() {
    MemoryController& c = services_.controller;
    auto* frame = new GlassCard(this);
    QLabel* line = ui::label(c.statusLine(), {.pixelSize = 13, .weight = QFont::DemiBold, .rounded = true});
    line->setObjectName(QStringLiteral("memory-status"));
    line->setWordWrap(true);
    // Leaves room for two lines of text and 4 pixels: with a line spacing of 16 that is 36. A
    // longer status is cut off instead of pushing the cards down.
    line->setMaximumHeight(line->fontMetrics().lineSpacing() * 2 + 4);
    QWidget* action = nullptr;
    if (c.paused()) {
        auto* resume = ui::button(QStringLiteral("Resume"), {.kind = ui::ButtonKind::text,
                                                             .name = QStringLiteral("memory-resume"),
                                                             .glyph = ui::glyph::kPlay,
                                                             .iconColour = QColor::fromRgba(ui::colour::kAccentPurple),
                                                             .textIsName = true});
        connect(resume, &QPushButton::clicked, this,
                [this] { runInBackground(services_.controller.resume(), QStringLiteral("memory resume")); });
        action = resume;
    } else {
        QToolButton* pause = new ui::IconButton(ui::glyph::kPause, QStringLiteral("Pause Memory"),
                                                {.flat = true, .colour = QColor::fromRgba(ui::colour::kGrey)});
        pause->setObjectName(QStringLiteral("memory-pause"));
        // Setting a menu on a tool button does not pass on ownership, so the button is made its
        // parent and frees it.
        auto* menu = new QMenu(pause);
        menu->setObjectName(QStringLiteral("memory-pause-menu"));
        // Adds one choice to the menu. run is a template parameter because each lambda has a type
        // of its own; it is copied into the handler and called only when the entry is chosen, so
        // no task starts while the menu is built.
        const auto entry = [&](const QString& label, const QString& value, auto run) {
            QAction* item = menu->addAction(label);
            item->setData(value);
            connect(item, &QAction::triggered, this,
                    [this, run] { runInBackground(run(services_.controller), QStringLiteral("memory pause")); });
        };
        entry(QStringLiteral("Pause for 1 hour"), QStringLiteral("hour"),
              [](MemoryController& m) { return m.pauseForAnHour(); });
        entry(QStringLiteral("Pause until tomorrow"), QStringLiteral("tomorrow"),
              [](MemoryController& m) { return m.pauseUntilTomorrow(); });
        entry(QStringLiteral("Turn Memory off"), QStringLiteral("off"),
              [](MemoryController& m) { return m.turnOff(); });
        pause->setMenu(menu);
        // Pressing the button opens the menu directly; it has no click action of its own. The
        // style below removes the small arrow Qt would draw.
        pause->setPopupMode(QToolButton::InstantPopup);
        pause->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        action = pause;
    }
    // The dot follows capturing(), not paused(): it is grey whenever nothing is being captured,
    // even if Memory is on and not paused.
    frame->column()->addWidget(
        ui::row({dot(QStringLiteral("memory-dot"),
                     c.capturing() ? QColor::fromRgba(ui::colour::kOrange) : QColor::fromRgba(ui::colour::kGrey)),
                 line, action},
                1));
    return frame;
}

}  // namespace zivo::memory
