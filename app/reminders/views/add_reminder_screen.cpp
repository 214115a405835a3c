/*
 * Lets the user speak, type or pick a sentence, checks with them what was understood, and saves it
 * as a reminder; the same form edits or deletes an existing one. Input from the text field, the
 * examples, the microphone and the nav hand-over ends in parse, which fills parsed_ and draft_.
 * Whether draft_ holds a value decides which half is shown: compose without one, confirm with one.
 * Handlers that change what is shown update the state and call refresh, which brings the widgets
 * into line. Dictation, saving and deleting run as coroutines holding a QPointer, because the
 * screen may be gone when they resume.
 */
#include "app/reminders/views/add_reminder_screen.h"

#include "app/base/background_task.h"
#include "app/buddy_stage/views/buddy_avatar.h"
#include "app/documents/storage_backend.h"
#include "app/reminders/parser/reminder_parser.h"
#include "app/reminders/views/highlighted_input.h"
#include "app/reminders/widgets/gradient_button.h"
#include "app/reminders/widgets/mic_button.h"
#include "app/reminders/widgets/pickers.h"
#include "app/reminders/widgets/speech_bubble.h"
#include "app/reminders/wording/draft_wording.h"
#include "app/ui/chip.h"
#include "app/ui/content_width.h"
#include "app/ui/focus_in_view.h"
#include "app/ui/label.h"
#include "app/ui/message_area.h"
#include "app/ui/picker_overlay.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/wrap_layout.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <exception>

namespace zivo::reminders {
namespace {

using buddy::MascotState;

constexpr std::array<const char*, 4> kExamples{"Call the care home at 3pm", "Pay the invoice on Friday",
                                               "Take my pills every day at 8am", "Bins out every Tuesday at 7pm"};
// Indexed by day - 1, with Monday as day 1. T and S each stand for two days, so the buttons also
// get the full name below as their accessible name.
constexpr std::array<const char*, 7> kDayLetters{"M", "T", "W", "T", "F", "S", "S"};
constexpr std::array<const char*, 7> kDayNames{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                               "Friday", "Saturday", "Sunday"};

// The multi-argument arg() fills %1 to %9 in one pass by position, so the order of the colours
// must match the numbers: %3 is the checked chip, %4 the primary colour, %9 the error colour. A
// focused line edit gains a 2px border and loses 2px of padding on each side (12 to 10, 14 to 12),
// so the text does not shift.
QString styleSheetFor(const ui::ZivoTheme& theme) {
    QColor primarySoft = theme.scheme.primary;
    primarySoft.setAlphaF(0.10f);
    return QStringLiteral(
               "QPushButton[chip=\"true\"] { border: 1px solid %1; border-radius: 10px; padding: 7px 12px; min-height: "
               "0px;"
               " background: transparent; color: %2; font-weight: 700; font-size: 13px; }"
               "QPushButton[chip=\"true\"]:checked { background: %3; border-color: %3; }"
               "QPushButton[chip=\"true\"]:hover { border-color: %4; }"
               "QLabel[assumption=\"true\"] { background: %5; color: %2; border-radius: 10px; padding: 6px 10px;"
               " font-size: 13px; font-weight: 600; }"
               "QFrame#draft-card { background: %6; border-radius: 22px; }"
               "QLineEdit { background: %7; border: none; border-radius: 14px; padding: 12px 14px; color: %2;"
               " font-size: 15px; }"
               "QLineEdit:focus { border: 2px solid %4; padding: 10px 12px; }"
               "QPushButton#start-over, QToolButton { background: transparent; border: none; color: %4;"
               " font-weight: 700; font-size: 14px; padding: 6px; }"
               "#add-reminder-screen, #add-reminder-body { background: %8; }"
               "QLabel, QCheckBox { color: %2; }"
               "QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid %1; border-radius: 4px;"
               " background: %6; }"
               "QCheckBox::indicator:checked { background: %4; border-color: %4; }"
               "QLabel#summary[passed=\"true\"] { color: %9; }")
        .arg(ui::cssColour(theme.chipBorder), ui::cssColour(theme.scheme.onSurface),
             ui::cssColour(theme.segmentSelected), ui::cssColour(theme.scheme.primary), ui::cssColour(primarySoft),
             ui::cssColour(theme.scheme.surface), ui::cssColour(theme.textFieldFill),
             ui::cssColour(theme.pageBackground), ui::cssColour(theme.scheme.error));
}

// Empties a layout and the layouts in it; their widgets go at once from
// sight and later from memory.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // A nested layout is itself the item deleted below. Deleting it does not delete its
        // widgets, so they have to be hidden and released first or they would stay on screen.
        if (QLayout* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}

// A centred column at most `width` wide.
QWidget* column(QWidget* content, int width) {
    return new ui::ContentWidth(content, width);
}

}  // namespace

AddReminderScreen::AddReminderScreen(Services services, std::optional<Reminder> editing, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), editing_(std::move(editing)) {
    setObjectName(QStringLiteral("add-reminder-screen"));
    setPalette(services_.theme.pagePalette());
    setAutoFillBackground(true);
    setStyleSheet(styleSheetFor(services_.theme));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("add-reminder-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("add-reminder-body"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 12, 16, 24);
    if (editing_) {
        auto* bar = new QHBoxLayout;
        bar->addWidget(ui::label(QStringLiteral("Edit reminder"), {.pixelSize = 20, .weight = QFont::Bold}), 1);
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("delete-reminder"));
        remove->setText(QStringLiteral("Delete"));
        remove->setToolTip(QStringLiteral("Delete"));
        remove->setAccessibleName(QStringLiteral("Delete"));
        connect(remove, &QToolButton::clicked, this, &AddReminderScreen::startDelete);
        bar->addWidget(remove);
        bodyLayout->addLayout(bar);
    }
    // Both halves are built before the draft is set below, because setting the title emits
    // textChanged, whose handler runs refresh and touches widgets from both.
    compose_ = column(buildCompose(), 600);
    confirm_ = column(buildConfirm(), 640);
    bodyLayout->addWidget(compose_);
    bodyLayout->addWidget(confirm_);
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    ui::keepFocusInView(scroll);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    if (editing_) {
        // The draft is set first, so the title's textChanged handler can write into it, and
        // opened_ is copied last, so typedSomething compares against the form as it was first
        // shown.
        draft_ = ReminderDraft::fromReminder(*editing_, services_.clock.now());
        title_->setText(editing_->title());
        opened_ = draft_;
    } else if (services_.nav) {
        navConnection_ = connect(services_.nav, &AppNav::changed, this, &AddReminderScreen::takeHandOver);
        // A text may already be waiting before the connection is made; this looks for one from the
        // event loop, once the constructor has returned.
        QTimer::singleShot(0, this, &AddReminderScreen::takeHandOver);
    }
    refresh();
}

// A dictation under way is cancelled through a background task, since a destructor cannot await
// it. listenOnce then finds its QPointer empty and stops without touching the screen.
AddReminderScreen::~AddReminderScreen() {
    disconnect(navConnection_);
    if (partials_) services_.dictation.partials().cancel(partials_);
    if (listening_) runInBackground(services_.dictation.cancel(), QStringLiteral("cancel dictation"));
}

QWidget* AddReminderScreen::buildCompose() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    bubble_ = new SpeechBubble(QStringLiteral("What should I remind you about?"), 420, services_.theme);
    bubble_->setObjectName(QStringLiteral("compose-bubble"));
    layout->addWidget(bubble_, 0, Qt::AlignHCenter);
    composeAvatar_ =
        new buddy_stage::BuddyAvatar(services_.mascot, services_.settings, services_.clock, {.height = 110});
    layout->addWidget(composeAvatar_, 0, Qt::AlignHCenter);
    mic_ = new MicButton(112);
    mic_->setObjectName(QStringLiteral("mic"));
    mic_->setAnimationsDisabled(services_.animationsDisabled);
    connect(mic_, &MicButton::clicked, this, &AddReminderScreen::onMic);
    layout->addWidget(mic_, 0, Qt::AlignHCenter);
    micHint_ = ui::label(QString(), {.pixelSize = 14, .weight = QFont::DemiBold});
    micHint_->setAlignment(Qt::AlignCenter);
    layout->addWidget(micHint_);

    layout->addWidget(ui::label(QStringLiteral("Your reminder"), {.pixelSize = 13, .weight = QFont::Bold}));
    auto* fieldRow = new QHBoxLayout;
    sentence_ = new QLineEdit;
    sentence_->setObjectName(QStringLiteral("reminder-text"));
    sentence_->setPlaceholderText(QStringLiteral("Or type it, e.g. \"Call mum at 6pm\""));
    sentence_->setAccessibleName(QStringLiteral("Your reminder"));
    connect(sentence_, &QLineEdit::returnPressed, this, [this] { parse(sentence_->text()); });
    fieldRow->addWidget(sentence_, 1);
    auto* understand = new QToolButton;
    understand->setObjectName(QStringLiteral("understand"));
    understand->setText(QStringLiteral("→"));
    understand->setToolTip(QStringLiteral("Understand it"));
    understand->setAccessibleName(QStringLiteral("Understand it"));
    connect(understand, &QToolButton::clicked, this, [this] { parse(sentence_->text()); });
    fieldRow->addWidget(understand);
    layout->addLayout(fieldRow);

    auto* examples = new QWidget;
    auto* flow = new ui::WrapLayout(examples, 8, true);
    for (size_t i = 0; i < kExamples.size(); ++i) {
        const QString text = QString::fromLatin1(kExamples[i]);
        auto* button =
            ui::chip(text, {.name = QStringLiteral("example-%1").arg(i + 1), .checkable = false, .pointingHand = true});
        connect(button, &QPushButton::clicked, this, [this, text] {
            sentence_->setText(text);
            parse(text);
        });
        flow->addWidget(button);
    }
    layout->addWidget(examples);
    return box;
}

// Builds the confirm half once. parsedLayout_, pickers_ and repeats_ are left empty here and
// refilled by refreshParsed, refreshPickers and refreshRepeat, while the seven day chips stay and
// just have their checked state updated.
QWidget* AddReminderScreen::buildConfirm() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    parsedBox_ = new QWidget;
    parsedLayout_ = new QVBoxLayout(parsedBox_);
    parsedLayout_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(parsedBox_);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("draft-card"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(18, 16, 18, 16);
    cardLayout->setSpacing(10);
    cardLayout->addWidget(ui::label(QStringLiteral("Task"), {.pixelSize = 13, .weight = QFont::Bold}));
    title_ = new QLineEdit;
    title_->setObjectName(QStringLiteral("draft-title"));
    title_->setAccessibleName(QStringLiteral("Task"));
    // The draft follows the field as it is edited, and refresh then decides again whether saving
    // is possible. parse and startOver block this signal while they set the title, because they
    // call refresh themselves.
    connect(title_, &QLineEdit::textChanged, this, [this] {
        if (draft_) draft_->title = title_->text();
        refresh();
    });
    // Enter saves when the form can be saved; the button does nothing otherwise.
    connect(title_, &QLineEdit::returnPressed, this, [this] { save_->click(); });
    cardLayout->addWidget(title_);

    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(0);
    kindTime_ = ui::chip(QStringLiteral("Time"), {.name = QStringLiteral("kind-time"), .pointingHand = true});
    kindDate_ = ui::chip(QStringLiteral("Date"), {.name = QStringLiteral("kind-date"), .pointingHand = true});
    for (auto [button, kind] : {std::pair{kindTime_, DraftKind::time}, std::pair{kindDate_, DraftKind::date}}) {
        // Clicking a checkable chip flips it, even when it was the chosen one; refresh sets both
        // chips from the draft again, so the chosen one stays checked.
        connect(button, &QPushButton::clicked, this, [this, kind] {
            if (!draft_) return;
            draft_->setKind(kind);
            refresh();
        });
        kinds->addWidget(button, 1);
    }
    cardLayout->addLayout(kinds);

    auto* pickerBox = new QWidget;
    pickers_ = new ui::WrapLayout(pickerBox);
    cardLayout->addWidget(pickerBox);

    cardLayout->addWidget(ui::label(QStringLiteral("Repeat"), {.pixelSize = 14, .weight = QFont::Bold}));
    auto* repeatBox = new QWidget;
    repeats_ = new ui::WrapLayout(repeatBox);
    cardLayout->addWidget(repeatBox);
    daysBox_ = new QWidget;
    days_ = new ui::WrapLayout(daysBox_, 6);
    for (int day = 1; day <= 7; ++day) {
        auto* button = ui::chip(QString::fromLatin1(kDayLetters[size_t(day - 1)]),
                                {.name = QStringLiteral("day-%1").arg(day), .pointingHand = true});
        button->setAccessibleName(QString::fromLatin1(kDayNames[size_t(day - 1)]));
        // With days 1 and 3 chosen, clicking 3 leaves 1. Clicking 1 after that would leave an
        // empty list, so the rule is kept and refresh checks the chip again.
        connect(button, &QPushButton::clicked, this, [this, day] {
            if (!draft_) return;
            QList<int> chosen = draft_->repeat.days();
            if (chosen.contains(day))
                chosen.removeAll(day);
            else
                chosen.append(day);
            // The last day stays: a rule of no days would never fire.
            if (!chosen.isEmpty()) draft_->repeat = Repeat::customDays(chosen);
            refresh();
        });
        days_->addWidget(button);
    }
    cardLayout->addWidget(daysBox_);
    alarm_ = new QCheckBox(QStringLiteral("Alarm (ignores quiet hours)"));
    alarm_->setObjectName(QStringLiteral("alarm"));
    connect(alarm_, &QCheckBox::toggled, this, [this](bool on) {
        if (draft_) draft_->isAlarm = on;
    });
    cardLayout->addWidget(alarm_);
    layout->addWidget(card);

    summary_ = ui::label(QString(), {.pixelSize = 15, .weight = QFont::Bold});
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setAlignment(Qt::AlignCenter);
    layout->addWidget(summary_);
    save_ = new GradientButton({.label = editing_ ? QStringLiteral("Save changes") : QStringLiteral("Save reminder"),
                                .icon = QStringLiteral("check"),
                                .fullWidth = true},
                               nullptr);
    save_->setObjectName(QStringLiteral("save-reminder"));
    layout->addWidget(save_);
    if (!editing_) {
        auto* over = new QPushButton(QStringLiteral("↻ Start over"));
        over->setObjectName(QStringLiteral("start-over"));
        over->setAccessibleName(QStringLiteral("Start over"));
        over->setCursor(Qt::PointingHandCursor);
        connect(over, &QPushButton::clicked, this, &AddReminderScreen::startOver);
        layout->addWidget(over, 0, Qt::AlignHCenter);
    }
    return box;
}

void AddReminderScreen::parse(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return;
    const LocalDateTime now = services_.clock.now();
    // The same now goes to both calls, so the draft is worked out against the moment the sentence
    // was parsed at. parsed_ is kept for refreshParsed, which shows the user how the sentence was
    // read.
    parsed_ = parseReminder(trimmed, now, services_.zone);
    draft_ = ReminderDraft::fromParsed(*parsed_, now, services_.zone);
    {
        // draft_ already has the title, so textChanged is held back; it would just run refresh an
        // extra time, before refreshParsed.
        const QSignalBlocker quiet(title_);
        title_->setText(draft_->title);
    }
    refreshParsed();
    refresh();
    // A hand-over can arrive while the screen is hidden; showEvent sets the focus then.
    if (isVisible()) focusField();
}

void AddReminderScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown by the app (a window merely restored keeps its focus).
    if (!event->spontaneous()) focusField();
}

void AddReminderScreen::keyPressEvent(QKeyEvent* event) {
    // A new-reminder screen without nav has nowhere to go back to, so Escape is passed on like
    // other keys.
    if (event->key() != Qt::Key_Escape || (!editing_ && !services_.nav)) return QWidget::keyPressEvent(event);
    leave();
}

// An edit counts as changed when the draft differs from opened_, so undoing a change by hand makes
// it unchanged again. For a new reminder a draft or a sentence that is not blank is enough; spaces
// alone are not.
bool AddReminderScreen::typedSomething() const {
    if (editing_) return draft_ != opened_;
    return draft_.has_value() || !sentence_->text().trimmed().isEmpty();
}

void AddReminderScreen::leave() {
    // Runs now or later from the overlay, so it holds a QPointer and checks it. For a new reminder
    // it uses nav without a check; keyPressEvent has made sure that nav is set.
    const auto back = [self = QPointer(this)] {
        if (!self) return;
        if (self->editing_) {
            Q_EMIT self->closeRequested();
            return;
        }
        self->startOver();
        self->services_.nav->go(ZivoTab::home);
    };
    if (!typedSomething()) return back();
    new ui::PickerOverlay(window(), QStringLiteral("Discard unsaved changes?"), QStringLiteral("discard"), nullptr,
                          [back](bool discard) {
                              if (discard) back();
                          },
                          {.cancel = QStringLiteral("Keep writing"), .ok = QStringLiteral("Discard")});
}

void AddReminderScreen::focusField() {
    (draft_ ? title_ : sentence_)->setFocus(Qt::OtherFocusReason);
}

// draft_ is emptied before refresh, which then switches back to the compose half. The title's
// signal is blocked for the same reason as in parse.
void AddReminderScreen::startOver() {
    parsed_.reset();
    draft_.reset();
    partial_.clear();
    sentence_->clear();
    {
        const QSignalBlocker quiet(title_);
        title_->clear();
    }
    refreshParsed();
    refresh();
    if (isVisible()) focusField();
}

void AddReminderScreen::takeHandOver() {
    // Leaves unless a text is waiting; this check is what lets the result of takeText be
    // dereferenced below without another test.
    if (editing_ || !services_.nav || !services_.nav->text()) return;
    const auto text = services_.nav->takeText();
    sentence_->setText(*text);
    parse(*text);
}

// Kept apart from refresh, which runs on each change of the title: the box depends on parsed_ and
// not on the draft, so it is rebuilt from parse and startOver. Without parsed_ it is emptied and
// hidden.
void AddReminderScreen::refreshParsed() {
    clearLayout(parsedLayout_);
    parsedBox_->setVisible(parsed_.has_value());
    if (!parsed_) return;
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new buddy_stage::BuddyAvatar(services_.mascot, services_.settings, services_.clock,
                                                {.state = MascotState::wink, .height = 84}),
                   0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->addWidget(
        ui::label(QStringLiteral("Got it! Is this right?"), {.pixelSize = 16, .weight = QFont::ExtraBold}));
    words->addWidget(new HighlightedInput(*parsed_, services_.theme));
    row->addLayout(words, 1);
    parsedLayout_->addLayout(row);
    const QStringList chips = assumptionChipTexts(*parsed_);
    if (chips.isEmpty()) return;
    auto* chipBox = new QWidget;
    chipBox->setObjectName(QStringLiteral("assumption-chips"));
    auto* flow = new ui::WrapLayout(chipBox);
    for (const QString& text : chips) {
        QLabel* label = ui::label(text, {.pixelSize = 13, .weight = QFont::DemiBold});
        label->setWordWrap(false);
        label->setProperty("assumption", true);
        flow->addWidget(label);
    }
    parsedLayout_->addWidget(chipBox);
}

// Brings both halves into line with the current state and can be called again at will once the
// widgets exist. Without a draft it stops after the compose half, since the rest reads draft_.
void AddReminderScreen::refresh() {
    const bool confirm = draft_.has_value();
    compose_->setVisible(!confirm);
    confirm_->setVisible(confirm);

    bubble_->setText(!listening_          ? QStringLiteral("What should I remind you about?")
                     : partial_.isEmpty() ? QStringLiteral("I'm listening…")
                                          : QLatin1Char('"') + partial_ + QLatin1Char('"'));
    composeAvatar_->setState(listening_ ? MascotState::tiptoe : MascotState::idle);
    mic_->setListening(listening_);
    micHint_->setText(listening_ ? QStringLiteral("Tap to stop") : QStringLiteral("Tap the mic and say it"));
    if (!confirm) return;

    kindTime_->setChecked(draft_->kind == DraftKind::time);
    kindDate_->setChecked(draft_->kind == DraftKind::date);
    {
        const QSignalBlocker quiet(alarm_);
        alarm_->setChecked(draft_->isAlarm);
    }
    refreshPickers();
    refreshRepeat();

    const LocalDateTime now = services_.clock.now();
    const DraftSummary summary = draftSummary(*draft_, now, clockMode(), services_.zone);
    summary_->setText(summary.text);
    summary_->setAccessibleName(summary.text);
    // Qt evaluates property selectors when a widget is polished, so a changed value shows its
    // colour only after unpolish and polish. The comparison avoids restyling on each keystroke;
    // before it is first set the property reads as false.
    if (summary_->property("passed").toBool() != summary.passed) {
        summary_->setProperty("passed", summary.passed);
        summary_->style()->unpolish(summary_);
        summary_->style()->polish(summary_);
    }
    // saving_ takes part, so a second save cannot be started from the button while one is running.
    // The answer holds for this moment; startSave works out the due time again when it is clicked.
    const bool enabled = canSaveDraft(*draft_, title_->text(), saving_, now, services_.zone);
    save_->setAction(enabled ? std::function<void()>([this] { startSave(); }) : nullptr);
}

// The chips are made anew because their text and accessible name both carry the value. A draft of
// kind time shows just the time chip; one of kind date shows the date as well.
void AddReminderScreen::refreshPickers() {
    pickers_->clear();
    if (draft_->kind == DraftKind::date) {
        const QString date = formatDate(draft_->date);
        auto* button = ui::chip(date, {.name = QStringLiteral("pick-date"), .checkable = false, .pointingHand = true});
        button->setAccessibleName(QStringLiteral("Date: ") + date + QStringLiteral(". Change"));
        connect(button, &QPushButton::clicked, this, &AddReminderScreen::pickDate);
        pickers_->addWidget(button);
    }
    const QString time = formatClock(draft_->time, clockMode());
    auto* button = ui::chip(time, {.name = QStringLiteral("pick-time"), .checkable = false, .pointingHand = true});
    button->setAccessibleName(QStringLiteral("Time: ") + time + QStringLiteral(". Change"));
    connect(button, &QPushButton::clicked, this, &AddReminderScreen::pickTime);
    pickers_->addWidget(button);
}

void AddReminderScreen::refreshRepeat() {
    repeats_->clear();
    struct Choice {
        const char* name;
        const char* label;
        Repeat rule;
    };
    QList<Choice> choices;
    if (draft_->kind == DraftKind::time) {
        // A custom rule already in the draft is offered as it is, so clicking its chip keeps the
        // chosen days. Otherwise the choice starts with the weekday of the draft's date: a date on
        // a Wednesday gives day 3 alone.
        const Repeat custom = draft_->repeat.kind() == RepeatKind::customDays
                                  ? draft_->repeat
                                  : Repeat::customDays({draft_->date.weekday()});
        choices = {{"repeat-once", "Once", Repeat::none()},
                   {"repeat-daily", "Every day", Repeat::daily()},
                   {"repeat-weekdays", "Weekdays", Repeat::weekdays()},
                   {"repeat-custom", "Custom days", custom}};
    } else {
        choices = {{"repeat-once", "Once", Repeat::none()},
                   {"repeat-weekly", "Weekly", Repeat::weekly()},
                   {"repeat-monthly", "Monthly", Repeat::monthly()},
                   {"repeat-yearly", "Yearly", Repeat::yearly()}};
    }
    for (const Choice& choice : choices) {
        auto* button = ui::chip(QString::fromLatin1(choice.label),
                                {.name = QString::fromLatin1(choice.name), .pointingHand = true});
        button->setChecked(choice.rule.kind() == draft_->repeat.kind());
        // rule is copied into the handler, since choice refers to a list that is gone when this
        // function returns.
        connect(button, &QPushButton::clicked, this, [this, rule = choice.rule] {
            if (!draft_) return;
            draft_->repeat = rule;
            // Rebuilt after this click has finished with its button.
            QTimer::singleShot(0, this, &AddReminderScreen::refresh);
        });
        repeats_->addWidget(button);
    }
    const bool custom = draft_->kind == DraftKind::time && draft_->repeat.kind() == RepeatKind::customDays;
    daysBox_->setVisible(custom);
    // The day chips were made once in buildConfirm and are found by object name; a name changed
    // there and not here would make findChild return null, which the next line dereferences.
    for (int day = 1; day <= 7; ++day) {
        auto* button = daysBox_->findChild<QPushButton*>(QStringLiteral("day-%1").arg(day));
        button->setChecked(custom && draft_->repeat.days().contains(day));
    }
}

void AddReminderScreen::pickTime() {
    if (!draft_) return;
    // The screen may be gone or startOver may have dropped the draft by the time the picker
    // answers, so both are checked again. An empty answer leaves the time as it was. The
    // reminders:: prefix is needed because the member function of the same name hides the free
    // one.
    reminders::pickTime(window(), draft_->time, clockMode(), [self = QPointer(this)](std::optional<ClockTime> picked) {
        if (!self || !picked || !self->draft_) return;
        self->draft_->time = *picked;
        self->refresh();
    });
}

void AddReminderScreen::pickDate() {
    if (!draft_) return;
    const LocalDateTime now = services_.clock.now();
    const QDate today(now.year(), now.month(), now.day());
    // On a day in 2030 the range runs from 1 January 2029 to 1 January 2040.
    const QDate first(now.year() - 1, 1, 1);
    const QDate last(now.year() + 10, 1, 1);
    const LocalDateTime day = draft_->date;
    // A draft date before today opens the picker at today instead; the draft itself changes only
    // once a date is picked.
    const QDate initial = day.days() < now.days() ? today : QDate(day.year(), day.month(), day.day());
    reminders::pickDate(window(), initial, first, last, [self = QPointer(this)](std::optional<QDate> picked) {
        if (!self || !picked || !self->draft_) return;
        self->draft_->date = LocalDateTime::fromFields(picked->year(), picked->month(), picked->day());
        self->refresh();
    });
}

void AddReminderScreen::onMic() {
    if (listening_) {
        // The second tap just asks dictation to stop. listening_ stays true until listen() returns
        // in listenOnce, which is where the words are parsed and the state is reset.
        runInBackground(services_.dictation.stop(), QStringLiteral("stop dictation"));
        return;
    }
    listening_ = true;
    // Words left from an earlier run would otherwise show in the bubble as if just heard.
    partial_.clear();
    if (partials_) services_.dictation.partials().cancel(partials_);
    partials_ = services_.dictation.partials().listen([self = QPointer(this)](const QString& words) {
        if (!self) return;
        self->partial_ = words;
        self->refresh();
    });
    refresh();
    runInBackground(listenOnce(QPointer(this), services_.dictation), QStringLiteral("dictation"));
}

// Works through its parameters instead of this, because the screen may be destroyed while listen()
// is awaited; dictation itself has to outlive the run. After the await the QPointer is checked
// before the screen is touched.
QCoro::Task<void> AddReminderScreen::listenOnce(QPointer<AddReminderScreen> screen, voice::Dictation& dictation) {
    std::optional<QString> words;
    try {
        words = co_await dictation.listen();
    } catch (const std::exception&) {
        // Told below like any run that heard nothing.
    }
    if (!screen) co_return;
    // exchange leaves 0 behind, the value that means no subscription, so neither the destructor
    // nor the next onMic cancels it again.
    if (screen->partials_) dictation.partials().cancel(std::exchange(screen->partials_, 0));
    screen->listening_ = false;
    screen->refresh();
    if (words && !words->trimmed().isEmpty()) {
        screen->sentence_->setText(*words);
        screen->parse(*words);
        co_return;
    }
    const auto error = dictation.lastError();
    ui::MessageArea::of(screen).show(error ? QStringLiteral("I couldn't listen (") + *error +
                                                 QStringLiteral("). You can type it instead.")
                                           : QStringLiteral("I didn't catch that. Try again, or type it!"));
}

void AddReminderScreen::startSave() {
    if (!draft_ || saving_) return;
    const QString task = title_->text().trimmed();
    const LocalDateTime now = services_.clock.now();
    // Worked out again here, because time has passed since refresh enabled the button; a draft
    // that no longer has a due time is not saved.
    const auto due = draft_->dueFor(now, services_.zone);
    if (task.isEmpty() || !due) return;
    saving_ = true;
    const Repeat repeat = draft_->effectiveRepeat();
    // An edited reminder starts over in its state: completion, snooze and delivered nudges are
    // cleared, so one that was done becomes open again with the edited due time. It is a copy of
    // editing_, so the fields not listed are carried over.
    const Reminder reminder = editing_ ? editing_->copyWith({.title = task,
                                                             .due = *due,
                                                             .repeat = repeat,
                                                             .nudgeCount = 0,
                                                             .isAlarm = draft_->isAlarm,
                                                             .clearCompletedAt = true,
                                                             .clearSnoozedUntil = true})
                                       : Reminder::create(task, *due, now, repeat, draft_->isAlarm);
    // With saving_ set, this takes the action off the save button while the save runs.
    refresh();
    runInBackground(saveReminder(QPointer(this), services_.scheduler, reminder), QStringLiteral("save reminder"));
}

// Ends in one of three ways: stored has a value when the save went through, keptUnsaved is set
// after a StorageError, and failure alone is set after another exception. Just the last of these
// keeps the form open, with saving_ back at false so the user can try again.
QCoro::Task<void> AddReminderScreen::saveReminder(QPointer<AddReminderScreen> screen, ZivoScheduler& scheduler,
                                                  Reminder reminder) {
    std::optional<Reminder> stored;
    QString failure;
    bool keptUnsaved = false;
    try {
        stored = co_await scheduler.save(std::move(reminder));
    } catch (const documents::StorageError& error) {
        failure = error.failure().reminderSentence();
        keptUnsaved = true;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!screen) co_return;
    screen->saving_ = false;
    ui::MessageArea& messages = ui::MessageArea::of(screen);
    if (!stored && !keptUnsaved) {
        // Nothing was saved: the draft stays for another try.
        screen->refresh();
        messages.show(failure.isEmpty() ? QStringLiteral("I couldn't save that reminder.") : failure);
        co_return;
    }
    // A reminder kept but not yet on disk is an unsaved draft in the list,
    // saved once the disk takes it: keeping it here as well would make a
    // second one on another try.
    const LocalDateTime now = screen->services_.clock.now();
    const ClockMode mode = screen->clockMode();
    const LocalZone& zone = screen->services_.zone;
    if (screen->editing_) {
        // stored is empty when keptUnsaved is set, so due() is read just in the other case.
        messages.show(keptUnsaved ? failure : updatedMessage(stored->due(), now, mode, zone));
        // Nothing on the screen is touched after this, as the receiver may delete it.
        Q_EMIT screen->closeRequested();
        co_return;
    }
    messages.show(keptUnsaved ? failure : savedMessage(stored->due(), now, mode, zone));
    screen->startOver();
    if (screen->services_.nav) screen->services_.nav->go(ZivoTab::home);
}

void AddReminderScreen::startDelete() {
    if (!editing_) return;
    runInBackground(deleteReminder(QPointer(this), services_.scheduler, editing_->id()),
                    QStringLiteral("delete reminder"));
}

QCoro::Task<void> AddReminderScreen::deleteReminder(QPointer<AddReminderScreen> screen, ZivoScheduler& scheduler,
                                                    QString id) {
    // If remove throws, the emit is skipped and the screen stays open. The id was passed by value,
    // so it does not depend on the screen, which may close during the wait.
    co_await scheduler.remove(std::move(id));
    if (screen) Q_EMIT screen->closeRequested();
}

}  // namespace zivo::reminders
