/*
 * Builds the settings form in one pass from the controller's state and settings, and turns a
 * change of any control into an object with one key for the room's save call. The card keeps no
 * fields of its own: what it shows was read in the constructor, so a saved value appears once a
 * new card is built. Handlers run long after the constructor has returned and therefore hold
 * copies of what they need.
 */
#include "app/mail/views/mail_settings_card.h"

#include "app/mail/mail_controller.h"
#include "app/mail/mail_room_rules.h"
#include "app/mail/mail_settings.h"
#include "app/ui/button.h"
#include "app/ui/chip.h"
#include "app/ui/label.h"
#include "app/ui/switch_row.h"
#include "app/ui/wrap_layout.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::mail {

MailSettingsCard::MailSettingsCard(MailController& controller, MailRoomCalls calls, TimeAsker askTime) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QWidget* parent = this;
    // Copied out so that the handlers own the function; the `calls` parameter is gone once the
    // constructor returns.
    const auto save = calls.save;
    const Json state = controller.state();
    const Json settings = controller.settings();
    const Json& privacy = json::member(state, "privacy");
    // Anything other than a stored false shows the switch as on. The privacy sentence comes from
    // the state when it is text there, otherwise the fixed sentence stands in.
    auto* ai = new ui::SwitchRow(
        QStringLiteral("Use AI to sort mail"),
        privacy.is_string() ? json::toQString(privacy)
                            : QStringLiteral("Zivo sends the sender, subject and first lines of new mail to OpenAI "
                                             "to sort it."),
        json::member(settings, "use_ai") != Json(false), {.name = QStringLiteral("mail-use-ai"), .spacing = 8}, parent);
    column->addWidget(ai);
    // Connected after the switch got its first state, so building the card does not save anything.
    connect(ai->control(), &QAbstractButton::toggled, this, [save](bool now) { save(change("use_ai", now)); });
    column->addWidget(
        ui::label(aiSortedLine(state), {.colour = kRoomGrey, .name = QStringLiteral("mail-ai-line")}, parent));

    // Adds a title and one chip for each number in [begin, end). The chip equal to `current` is
    // chosen; a value that is not offered, such as 7 minutes among 2 to 5, leaves the whole row
    // unchosen. Capturing by reference is fine here because the lambda runs only inside the
    // constructor.
    const auto chipRow = [&](const QString& title, const int* begin, const int* end, int current, const char* key,
                             const QString& unit, const QString& prefix) {
        auto* row = new ui::WrapLayout(nullptr, 6);
        QLabel* label = ui::label(title, {}, parent);
        label->setWordWrap(false);
        label->setMinimumHeight(label->sizeHint().height() + 14);
        row->addWidget(label);
        for (const int* choice = begin; choice != end; ++choice) {
            const int value = *choice;
            QPushButton* chip = ui::chip(QString::number(value) + unit,
                                         {.name = prefix + QString::number(value), .chosen = value == current}, parent);
            // The click comes later, so the key and number are captured by value. `key` is a bare
            // pointer and must point to text that outlives the card, as the literals below do.
            connect(chip, &QPushButton::clicked, this, [save, key, value] { save(change(key, value)); });
            row->addWidget(chip);
        }
        column->addLayout(row);
    };
    chipRow(QStringLiteral("AI limit a day:"), std::begin(kAiCaps), std::end(kAiCaps),
            wholeSetting(settings, "ai_daily_cap", 150), "ai_daily_cap", QString(), QStringLiteral("mail-cap-"));
    chipRow(QStringLiteral("Check every:"), std::begin(kPollChoices), std::end(kPollChoices),
            wholeSetting(settings, "poll_minutes", 3), "poll_minutes", QStringLiteral(" min"),
            QStringLiteral("mail-poll-"));

    auto* notify = new ui::SwitchRow(QStringLiteral("Buddy tells me about important mail"),
                                     QStringLiteral("Never during quiet hours. Mute keeps him silent."),
                                     json::member(settings, "notify") != Json(false),
                                     {.name = QStringLiteral("mail-notify"), .spacing = 8}, parent);
    column->addWidget(notify);
    connect(notify->control(), &QAbstractButton::toggled, this, [save](bool now) { save(change("notify", now)); });

    // A setting that is not text falls back to 08:30. The same string goes into the sentence and
    // to the time picker, so the two agree.
    const Json& timeValue = json::member(settings, "briefing_time");
    const QString time = timeValue.is_string() ? json::toQString(timeValue) : QStringLiteral("08:30");
    auto* briefingRow = new QHBoxLayout;
    // This switch is on only when the setting is true, unlike the AI and notify switches, which
    // are off only when it is false.
    auto* briefing = new ui::SwitchRow(
        QStringLiteral("Morning mail briefing"), QStringLiteral("Zivo sums up your mail at ") + time + u'.',
        json::memberIsTrue(settings, "briefing"), {.name = QStringLiteral("mail-briefing"), .spacing = 8}, parent);
    connect(briefing->control(), &QAbstractButton::toggled, this, [save](bool now) { save(change("briefing", now)); });
    briefingRow->addWidget(briefing, 1);
    QPushButton* pick = ui::button(QStringLiteral("Time"),
                                   {.name = QStringLiteral("mail-briefing-time"), .pointingHand = false}, parent);
    connect(pick, &QPushButton::clicked, this, [save, askTime = std::move(askTime), time] {
        const BriefingClock clock = briefingClockOf(json::fromQString(time));
        QTime current(clock.hour, clock.minute);
        // An hour or minute out of range makes an invalid QTime; the picker then opens at 08:30.
        if (!current.isValid()) current = QTime(8, 30);
        const auto chosen = askTime ? askTime(current) : std::nullopt;
        // A closed picker, or no asker at all, gives no value and saves nothing. The format pads
        // both parts, so five past seven is saved as "07:05".
        if (chosen) save(change("briefing_time", json::fromQString(chosen->toString(QStringLiteral("HH:mm")))));
    });
    briefingRow->addWidget(pick, 0, Qt::AlignTop);
    column->addLayout(briefingRow);
}

}  // namespace zivo::mail
