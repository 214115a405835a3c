/*
 * Builds the Memory settings from one reading of the controller's state and turns each user action
 * into a background request to that controller. The handlers do not update the card's other rows;
 * new values show when a card is built again. Picking a time and deleting go through a dialog
 * first, in coroutines that may outlast the card. Those coroutines therefore carry their own copy
 * of the room's alive flag, and read it after a wait before they touch the controller or the
 * services again.
 */
#include "app/memory/views/memory_settings_card.h"

#include "app/base/background_task.h"
#include "app/memory/memory_state.h"
#include "app/ui/button.h"
#include "app/ui/chip.h"
#include "app/ui/fonts.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/line_up.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/switch_row.h"
#include "app/ui/time_dialog.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/wrap_layout.h"
#include "app/ui/zivo_theme.h"

#include <qcoro/qcorosignal.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::memory {

namespace {

using namespace room;

// A setting's row: its title over a grey line, and a green track at the end.
ui::SwitchRow* switchRow(const QString& name, const QString& title, const QString& line, bool on) {
    return new ui::SwitchRow(title, line, on,
                             {.look = ui::SwitchLook::pill,
                              .name = name,
                              .title = {.pixelSize = 13, .weight = QFont::DemiBold},
                              .line = {.pixelSize = 12, .colour = QColor::fromRgba(ui::colour::kGrey)}});
}

// A question inside the window: yes only for the confirm button.
QCoro::Task<bool> ask(QWidget* over, const QString& title, const QString& message, const QString& confirm) {
    // The dialog belongs to the window, not to the widget that asked, so it stays open if that
    // widget is replaced meanwhile. The widget itself is used only here, before the first wait.
    auto* dialog = new QDialog(over->window());
    dialog->setObjectName(QStringLiteral("memory-confirm"));
    dialog->setWindowTitle(title);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(ui::label(title, {.pixelSize = 18, .weight = QFont::DemiBold, .rounded = true}, dialog));
    column->addWidget(ui::label(message, {.pixelSize = 13, .rounded = true}, dialog));
    ui::addSheetAnswers(dialog, column, confirm, QStringLiteral("memory-confirm-cancel"),
                        QStringLiteral("memory-confirm-yes"));
    // open() returns at once, unlike exec(), so no nested event loop runs; the coroutine waits for
    // finished instead.
    dialog->open();
    // Deleted only after its answer arrived: the answer is queued on the
    // dialog and would be lost with it.
    const int result = co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
    co_return result == QDialog::Accepted;
}

// A body with a single field, so a request names just the setting that changed:
// changeOf("retention_days", 7) gives {"retention_days": 7}.
Json changeOf(const char* key, Json value) {
    Json body = Json::object();
    body[key] = std::move(value);
    return body;
}

// Takes the flag by value, so the coroutine keeps it alive while the dialog is open. The
// controller is a plain reference: after the wait it may be used only once the flag has been
// checked.
QCoro::Task<void> pickEveningTime(QWidget* over, MemoryController& controller, std::shared_ptr<bool> alive) {
    const auto [hour, minute] = eveningClock(controller.state().eveningTime);
    QDialog* dialog = ui::timeDialog(over->window(), QTime(hour, minute),
                                     {.name = QStringLiteral("memory-time"), .sheetAnswers = true});
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    // Read before the dialog is given up for deletion, since the time lives in its widgets.
    const QTime picked = ui::pickedTime(dialog);
    dialog->deleteLater();
    // Cancelling, or the room having gone, ends here with nothing saved.
    if (!*alive || result != QDialog::Accepted) co_return;
    // HH:mm is the 24-hour form with leading zeros, so five past seven in the evening is sent as
    // "19:05".
    co_await controller.saveSettings(
        changeOf("evening_time", json::fromQString(picked.toString(QStringLiteral("HH:mm")))));
}

// Asks, deletes, then reports. The services arrive by reference and are not copied, so they are
// touched after a wait only if the flag still holds; it is read once after the question and again
// after the deletion, because the room can go during either.
QCoro::Task<void> confirmDelete(QWidget* over, const MemoryRoomServices& services, bool all,
                                std::shared_ptr<bool> alive) {
    // The texts are chosen first: the compiler mishandles a co_await inside
    // a conditional expression.
    const QString title = all ? QStringLiteral("Delete all memory?") : QStringLiteral("Delete today’s memory?");
    const QString message =
        all ? QStringLiteral("Everything Zivo heard, and every report, is deleted from this computer.")
            : QStringLiteral("Everything Zivo heard today, and today’s report, is deleted from this computer.");
    const bool yes =
        co_await ask(over, title, message, all ? QStringLiteral("Delete all") : QStringLiteral("Delete today"));
    if (!*alive || !yes) co_return;
    MemoryController& c = services.controller;
    bool deleted = false;
    // An if rather than a conditional expression, because each branch has its own co_await.
    if (all)
        deleted = co_await c.deleteAll();
    else
        deleted = co_await c.deleteToday();
    // A failure shows as the controller's error line, never as done.
    if (*alive && deleted && services.onNotice)
        services.onNotice(all ? QStringLiteral("All memory is deleted.")
                              : QStringLiteral("Today’s memory is deleted."));
}

}  // namespace

// The services are kept by reference, so their owner must outlive the card. The flag is shared,
// and is handed on to the coroutines that wait for a dialog.
MemorySettingsCard::MemorySettingsCard(const MemoryRoomServices& services, std::shared_ptr<bool> roomAlive,
                                       QWidget* parent)
    : GlassCard(parent), services_(services), roomAlive_(std::move(roomAlive)) {
    MemoryController& c = services_.controller;
    // One copy of the state feeds the rows below, so they agree with each other even if the
    // controller changes later.
    const MemoryState s = c.state();
    QVBoxLayout* layout = column();

    ui::SwitchRow* memorySwitch = switchRow(
        QStringLiteral("memory-switch"), QStringLiteral("Remember what I hear"),
        c.lastOnDevice() == false ? QStringLiteral("An online service helps turn speech into text. No sound is saved.")
                                  : QStringLiteral("Speech is turned into text on this computer. No sound is saved."),
        s.enabled);
    // Connected after the row was built with its starting value, so building the card sends no
    // request. The card is the connection's context, which ends the connection when the card is
    // deleted.
    connect(memorySwitch->control(), &QAbstractButton::toggled, this, [this](bool on) {
        MemoryController& m = services_.controller;
        runInBackground(on ? m.turnOn() : m.turnOff(), QStringLiteral("memory switch"));
    });
    layout->addWidget(memorySwitch);

    ui::SwitchRow* ai =
        switchRow(QStringLiteral("memory-ai"), QStringLiteral("Use AI to make the report"), s.privacyLine, s.useAi);
    connect(ai->control(), &QAbstractButton::toggled, this, [this](bool on) {
        runInBackground(services_.controller.saveSettings(changeOf("use_ai", on)), QStringLiteral("memory AI"));
    });
    layout->addWidget(ai);

    // The choices go under their title in a narrow room, rather than
    // widening it.
    auto* keep = new QWidget;
    auto* keepLayout = new ui::WrapLayout(keep);
    keepLayout->setTrailingAtEnd(true);
    keepLayout->addWidget(ui::label(QStringLiteral("Keep the text for"), {.pixelSize = 13, .rounded = true}));
    // The three chips sit in a widget of their own so that they wrap under the title together, not
    // one by one.
    auto* choices = new QWidget;
    auto* choiceLayout = new QHBoxLayout(choices);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    // A chip is chosen only on an exact match: a stored 14 days leaves all three unchosen.
    for (const int n : {1, 7, 30}) {
        QPushButton* b = ui::chip(n == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(n),
                                  {.name = QStringLiteral("memory-keep-%1").arg(n),
                                   .chosen = s.retentionDays == n,
                                   .pointingHand = true,
                                   .sheet = chipRules()});
        // n is captured by value because the loop variable is gone by the time of a click.
        // clicked, unlike toggled, does not fire when code changes the checked state.
        connect(b, &QPushButton::clicked, this, [this, n] {
            runInBackground(services_.controller.saveSettings(changeOf("retention_days", n)),
                            QStringLiteral("memory keep"));
        });
        choiceLayout->addWidget(b);
    }
    keepLayout->addWidget(choices);
    layout->addWidget(keep);

    auto* cap = new QComboBox;
    // The room's palette: the card's own follows it only once it is shown.
    cap->setObjectName(QStringLiteral("memory-cap"));
    cap->setStyleSheet(QStringLiteral("QComboBox { background: %1; border: 1px solid %2; "
                                      "border-radius: 10px; padding: 3px 10px; min-width: 90px; }")
                           .arg(ui::darkTheme(parent) ? QStringLiteral("rgba(255,255,255,20)")
                                                      : QStringLiteral("rgba(255,255,255,170)"),
                                ui::tint(ui::colour::kGrey, 110)));
    // The number travels as the item's data, so the request never has to read it back out of the
    // text.
    for (const int n : {20, 60, 150}) cap->addItem(QStringLiteral("%1 a day").arg(n), n);
    // The cast gives findData the same type as the items' data. A cap that is not offered gives
    // -1.
    const int capIndex = cap->findData(int(s.aiCap));
    // A combo box selects its first item by itself when items are added, so -1 has to be set too;
    // otherwise an unlisted cap would show as 20.
    cap->setCurrentIndex(capIndex);
    // A cap outside the list is shown as it is, in purple. With a cap of 100 nothing is selected
    // and the placeholder reads "100", while the list still offers 20, 60 and 150.
    if (capIndex < 0) {
        // Added to the earlier sheet, because setStyleSheet replaces the whole text and would lose
        // the border and background.
        cap->setStyleSheet(
            cap->styleSheet() +
            QStringLiteral("QComboBox { color: %1; }").arg(QColor::fromRgba(ui::colour::kAccentPurple).name()));
        cap->setPlaceholderText(QString::number(s.aiCap));
        // palette() is read-only, so a copy is changed and set back.
        QPalette accent = cap->palette();
        accent.setColor(QPalette::PlaceholderText, QColor::fromRgba(ui::colour::kAccentPurple));
        accent.setColor(QPalette::ButtonText, QColor::fromRgba(ui::colour::kAccentPurple));
        cap->setPalette(accent);
        cap->setFont(QFont(ui::kZivoRoundedFamily, cap->font().pointSize()));
    }
    // activated fires only for a user's choice, so the setCurrentIndex above could not send
    // anything wherever it stood. Choosing "150 a day" sends 150.
    connect(cap, &QComboBox::activated, this, [this, cap](int index) {
        runInBackground(services_.controller.saveSettings(changeOf("ai_daily_cap", cap->itemData(index).toInt())),
                        QStringLiteral("memory cap"));
    });
    // Uses the stored cap, listed or not: 3 reports under a cap of 100 read "3 of 100".
    layout->addWidget(ui::row({ui::label(QStringLiteral("AI reports today: %1 of %2").arg(s.aiToday).arg(s.aiCap),
                                         {.pixelSize = 13, .rounded = true}),
                               cap},
                              0));

    ui::SwitchRow* evening =
        switchRow(QStringLiteral("memory-evening"), QStringLiteral("Evening summary from the buddy"),
                  QStringLiteral("At ") + s.eveningTime + QStringLiteral(", outside quiet hours"), s.eveningSummary);
    connect(evening->control(), &QAbstractButton::toggled, this, [this](bool on) {
        runInBackground(services_.controller.saveSettings(changeOf("evening_summary", on)),
                        QStringLiteral("memory evening"));
    });
    QToolButton* time = new ui::IconButton(ui::glyph::kClock, QStringLiteral("Change the time"),
                                           {.flat = true, .colour = QColor::fromRgba(ui::colour::kGrey)});
    time->setObjectName(QStringLiteral("memory-evening-time"));
    // The coroutine gets its own copy of the flag, because this card may be replaced while the
    // time dialog is open. The card is passed only to find the window, which happens before the
    // first wait.
    connect(time, &QToolButton::clicked, this, [this] {
        runInBackground(pickEveningTime(this, services_.controller, roomAlive_), QStringLiteral("memory evening time"));
    });
    evening->addBeforeSwitch(time);
    layout->addWidget(evening);

    auto* deleteToday =
        ui::button(QStringLiteral("Delete today"),
                   {.kind = ui::ButtonKind::tonal, .name = QStringLiteral("memory-delete-today"), .textIsName = true});
    // The false and true given here and below choose between today and everything; both buttons
    // share the same question and notice steps.
    connect(deleteToday, &QPushButton::clicked, this, [this] {
        runInBackground(confirmDelete(this, services_, false, roomAlive_), QStringLiteral("memory delete"));
    });
    auto* deleteAll =
        ui::button(QStringLiteral("Delete all"),
                   {.kind = ui::ButtonKind::tonal, .name = QStringLiteral("memory-delete-all"), .textIsName = true});
    connect(deleteAll, &QPushButton::clicked, this, [this] {
        runInBackground(confirmDelete(this, services_, true, roomAlive_), QStringLiteral("memory delete"));
    });
    layout->addWidget(ui::row({deleteToday, deleteAll}));
    // Read from the controller rather than from the state copy. The line shows the error as it
    // stood when the card was built, and without an error no empty row is added.
    if (const auto error = c.error()) {
        QLabel* line =
            ui::label(*error, {.pixelSize = 12, .colour = QColor::fromRgba(ui::colour::kOrange), .rounded = true});
        line->setObjectName(QStringLiteral("memory-error"));
        layout->addWidget(line);
    }
}

}  // namespace zivo::memory
