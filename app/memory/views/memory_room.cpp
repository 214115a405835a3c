#include "app/memory/views/memory_room.h"

#include "app/base/background_task.h"
#include "app/memory/memory_wording.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/workspace_colours.h"
#include "app/window/zivo_rounded_font.h"

#include <qcoro/qcorosignal.h>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::memory {

namespace {

using std::chrono::days;

namespace glyph {
constexpr char16_t kBook = 0xe666;
constexpr char16_t kHearing = 0xe023;
constexpr char16_t kLock = 0xe897;
constexpr char16_t kChecklist = 0xe6b1;
constexpr char16_t kCloud = 0xe2bd;
constexpr char16_t kSpeaking = 0xe91f;
constexpr char16_t kRecord = 0xe837;
constexpr char16_t kPause = 0xe034;
constexpr char16_t kPlay = 0xe037;
constexpr char16_t kCalendar = 0xe935;
constexpr char16_t kRefresh = 0xe5d5;
constexpr char16_t kCopy = 0xe14d;
constexpr char16_t kSearch = 0xe8b6;
constexpr char16_t kDelete = 0xe92e;
constexpr char16_t kCheckedBox = 0xe834;
constexpr char16_t kGavel = 0xe90e;
constexpr char16_t kEvent = 0xe878;
constexpr char16_t kHandshake = 0xebcb;
constexpr char16_t kBulb = 0xe0f0;
constexpr char16_t kInfo = 0xe88e;
constexpr char16_t kDone = 0xe86c;
constexpr char16_t kNotDone = 0xe92d;
constexpr char16_t kAlarm = 0xe855;
constexpr char16_t kClose = 0xe5cd;
constexpr char16_t kClock = 0xe8b5;
constexpr char16_t kPerson = 0xe7fd;
}  // namespace glyph

constexpr QRgb kRed = 0xFFE5484D;

QColor rgb(QRgb value) {
    return QColor::fromRgba(value);
}

QString family() {
    return window::materialIconFamily();
}

// A plain text: heard words and points are never read as markup.
QLabel* text(const QString& content, double size, int weight = QFont::Normal, QColor colour = {},
             QWidget* parent = nullptr) {
    QLabel* label = ui::sheetText(content, size, weight, colour, 1.0, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* greyLine(const QString& content, const QString& key = {}) {
    QLabel* label = text(content, 12, QFont::Normal, rgb(ui::colour::kGrey));
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

// A rounded card of translucent glass that follows the theme.
class GlassCard final : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        const bool dark = ui::darkPalette(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(dark ? QColor(255, 255, 255, 30) : QColor(255, 255, 255, 230), 1));
        painter.setBrush(dark ? QColor(255, 255, 255, 18) : QColor(255, 255, 255, 175));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    }
};

QFrame* card(QWidget* parent, const QString& key = {}) {
    auto* frame = new GlassCard(parent);
    frame->setObjectName(key.isEmpty() ? QStringLiteral("memory-card") : key);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(8);
    return frame;
}

QToolButton* iconButton(const QString& key, char16_t icon, const QString& tip, QColor colour) {
    auto* button = new QToolButton;
    if (!key.isEmpty()) button->setObjectName(key);
    button->setIcon(ui::glyphIcon(family(), icon, colour, 18));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

QPushButton* button(const QString& key, const QString& label, ui::ButtonKind kind, char16_t icon = 0,
                    QColor colour = {}) {
    QPushButton* b = ui::sheetButton(label, kind);
    b->setObjectName(key);
    if (icon) b->setIcon(ui::glyphIcon(family(), icon, colour.isValid() ? colour : b->palette().buttonText().color()));
    return b;
}

QPushButton* chip(const QString& key, const QString& label, bool selected) {
    auto* b = new QPushButton(label);
    b->setObjectName(key);
    b->setCheckable(true);
    b->setChecked(selected);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid rgba(127,132,155,110); border-radius: 12px; "
                       "padding: 4px 12px; background: transparent; }"
                       "QPushButton:checked { background: rgba(122,98,240,60); "
                       "border-color: rgba(122,98,240,160); }"));
    return b;
}

QCheckBox* toggle(const QString& key, const QString& name, bool on) {
    auto* box = new QCheckBox;
    box->setObjectName(key);
    box->setAccessibleName(name);
    box->setChecked(on);
    box->setStyleSheet(
        QStringLiteral("QCheckBox::indicator { width: 34px; height: 20px; border-radius: 10px; background: %1; }"
                       "QCheckBox::indicator:checked { background: %2; }")
            .arg(QColor(127, 132, 155, 90).name(QColor::HexArgb), rgb(ui::colour::kGreen).name()));
    return box;
}

QWidget* row(std::initializer_list<QWidget*> widgets, int stretchAt = -1) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    int index = 0;
    for (QWidget* w : widgets) layout->addWidget(w, index++ == stretchAt ? 1 : 0);
    if (stretchAt < 0) layout->addStretch(1);
    return holder;
}

QWidget* switchRow(QCheckBox* box, const QString& title, const QString& line, QWidget* extra = nullptr) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(text(title, 13, QFont::DemiBold));
    words->addWidget(greyLine(line));
    layout->addLayout(words, 1);
    if (extra) layout->addWidget(extra);
    layout->addWidget(box);
    return holder;
}

char16_t kindGlyph(const QString& kind) {
    if (kind == u"task") return glyph::kCheckedBox;
    if (kind == u"decision") return glyph::kGavel;
    if (kind == u"date") return glyph::kEvent;
    if (kind == u"promise") return glyph::kHandshake;
    if (kind == u"idea") return glyph::kBulb;
    return glyph::kInfo;
}

QColor importanceColour(const QString& importance) {
    if (importance == u"high") return rgb(kRed);
    if (importance == u"medium") return rgb(ui::colour::kOrange);
    return rgb(ui::colour::kGrey);
}

QLabel* dot(const QString& key, QColor colour, const QString& tip = {}) {
    auto* label = new QLabel;
    if (!key.isEmpty()) label->setObjectName(key);
    label->setFixedSize(9, 9);
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(colour.name()));
    label->setToolTip(tip);
    return label;
}

QWidget* smallChip(char16_t icon, const QString& label, QColor colour) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->setSpacing(3);
    if (icon) layout->addWidget(ui::glyphLabel(family(), icon, colour, 13));
    layout->addWidget(text(label, 11, QFont::Normal, colour));
    return holder;
}

QString dayPickLabel(std::chrono::local_days day, std::chrono::local_days today) {
    if (day == today || day == today - days(1)) return QStringLiteral("Date");
    const LocalDateTime date = startOfDay(day);
    return QStringLiteral("%1/%2").arg(date.day()).arg(date.month());
}

QDate qdate(std::chrono::local_days day) {
    const LocalDateTime d = startOfDay(day);
    return QDate(d.year(), d.month(), d.day());
}

// A question inside the window: yes only for the confirm button.
QCoro::Task<bool> ask(QWidget* over, const QString& title, const QString& message, const QString& confirm) {
    auto* dialog = new QDialog(over->window());
    dialog->setObjectName(QStringLiteral("memory-confirm"));
    dialog->setWindowTitle(title);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(text(title, 18, QFont::DemiBold, {}, dialog));
    column->addWidget(text(message, 13, QFont::Normal, {}, dialog));
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = ui::sheetButton(QStringLiteral("Cancel"), ui::ButtonKind::text, dialog);
    cancel->setObjectName(QStringLiteral("memory-confirm-cancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* yes = ui::sheetButton(confirm, ui::ButtonKind::filled, dialog);
    yes->setObjectName(QStringLiteral("memory-confirm-yes"));
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(cancel);
    actions->addWidget(yes);
    column->addLayout(actions);
    dialog->open();
    // Deleted only after its answer arrived: the answer is queued on the
    // dialog and would be lost with it.
    const int result = co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
    co_return result == QDialog::Accepted;
}

Json changeOf(const char* key, Json value) {
    Json body = Json::object();
    body[key] = std::move(value);
    return body;
}

}  // namespace

MemoryRoom::MemoryRoom(Services services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    searchField_ = new QLineEdit(this);
    searchField_->setObjectName(QStringLiteral("memory-search"));
    searchField_->setPlaceholderText(QStringLiteral("Search what Zivo heard"));
    searchField_->addAction(ui::glyphIcon(family(), glyph::kSearch, rgb(ui::colour::kGrey)),
                            QLineEdit::LeadingPosition);
    searchField_->hide();
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        query_ = typed;
        refreshHeardList();
    });
    listener_ = services_.controller.addListener([this] { rebuild(); });
    rebuild();
}

MemoryRoom::~MemoryRoom() {
    *alive_ = false;
    services_.controller.removeListener(listener_);
}

void MemoryRoom::rebuild() {
    MemoryController& c = services_.controller;
    // The search field outlives each build, so typing keeps its place.
    searchField_->setParent(this);
    searchField_->hide();
    heardLines_ = nullptr;
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(12);
    column_ = column;
    if (!c.loaded()) {
        QFrame* loading = card(this);
        loading->layout()->addWidget(greyLine(c.error().value_or(QStringLiteral("Opening Memory…")), "memory-loading"));
        column->addWidget(loading);
    } else if (!c.enabled()) {
        column->addWidget(explanationCard());
    } else {
        column->addWidget(statusCard());
        column->addWidget(dayRow());
        column->addWidget(showHeard_ ? heardCard() : importantCard());
        column->addWidget(settingsCard());
    }
    column->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(c.loaded() && c.enabled() ? QStringLiteral("memory-room") : QStringLiteral("memory-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    layout()->addWidget(scroll);
    content_ = scroll;
}

QWidget* MemoryRoom::explanationCard() {
    MemoryController& c = services_.controller;
    const MemoryState s = c.state();
    QFrame* frame = card(this, QStringLiteral("memory-explain"));
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    const QColor grey = rgb(ui::colour::kGrey);
    layout->addWidget(row({ui::glyphLabel(family(), glyph::kBook, rgb(ui::colour::kAccentPurple), 22),
                           text(QStringLiteral("Remember what I hear"), 18, QFont::DemiBold)},
                          1));
    const QString kept =
        QString::number(s.retentionDays) + (s.retentionDays == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
    const std::pair<char16_t, QString> lines[] = {
        {glyph::kHearing, QStringLiteral("While Zivo waits for “Hi Zivo”, it can keep the words it hears as text.")},
        {glyph::kLock, QStringLiteral("No sound is saved. The text stays on this computer for ") + kept +
                           QStringLiteral(", then it is deleted. You can delete it any time.")},
        {glyph::kChecklist,
         QStringLiteral("Zivo makes a short list of your important tasks, plans and dates from it.")},
        {glyph::kCloud, s.privacyLine + QStringLiteral(" You can turn this off.")},
        {glyph::kSpeaking, QStringLiteral("Tell people near you when Memory is on. A small orange dot shows it.")},
    };
    for (const auto& [icon, line] : lines)
        layout->addWidget(row({ui::glyphLabel(family(), icon, grey, 16), text(line, 13)}, 1));
    layout->addWidget(greyLine(s.asked ? QStringLiteral("Memory is off. Nothing is saved.")
                                       : QStringLiteral("Memory is off until you turn it on. Nothing is saved now."),
                               QStringLiteral("memory-off-line")));
    auto* turnOn = button(QStringLiteral("memory-turn-on"), QStringLiteral("Turn on Memory"), ui::ButtonKind::filled,
                          glyph::kRecord, Qt::white);
    connect(turnOn, &QPushButton::clicked, this,
            [this] { runInBackground(services_.controller.turnOn(), QStringLiteral("memory on")); });
    QWidget* buttons = row({turnOn});
    if (!s.asked) {
        auto* notNow = button(QStringLiteral("memory-not-now"), QStringLiteral("Not now"), ui::ButtonKind::text);
        connect(notNow, &QPushButton::clicked, this,
                [this] { runInBackground(services_.controller.notNow(), QStringLiteral("memory not now")); });
        static_cast<QHBoxLayout*>(buttons->layout())->insertWidget(1, notNow);
    }
    layout->addWidget(buttons);
    return frame;
}

QWidget* MemoryRoom::statusCard() {
    MemoryController& c = services_.controller;
    QFrame* frame = card(this);
    QLabel* line = text(c.statusLine(), 13, QFont::DemiBold);
    line->setObjectName(QStringLiteral("memory-status"));
    line->setWordWrap(true);
    line->setMaximumHeight(line->fontMetrics().lineSpacing() * 2 + 4);
    QWidget* action = nullptr;
    if (c.paused()) {
        auto* resume = button(QStringLiteral("memory-resume"), QStringLiteral("Resume"), ui::ButtonKind::text,
                              glyph::kPlay, rgb(ui::colour::kAccentPurple));
        connect(resume, &QPushButton::clicked, this,
                [this] { runInBackground(services_.controller.resume(), QStringLiteral("memory resume")); });
        action = resume;
    } else {
        QToolButton* pause = iconButton(QStringLiteral("memory-pause"), glyph::kPause, QStringLiteral("Pause Memory"),
                                        rgb(ui::colour::kGrey));
        auto* menu = new QMenu(pause);
        menu->setObjectName(QStringLiteral("memory-pause-menu"));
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
        pause->setPopupMode(QToolButton::InstantPopup);
        pause->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        action = pause;
    }
    frame->layout()->addWidget(
        row({dot(QStringLiteral("memory-dot"), c.capturing() ? rgb(ui::colour::kOrange) : rgb(ui::colour::kGrey)), line,
             action},
            1));
    return frame;
}

QWidget* MemoryRoom::dayRow() {
    MemoryController& c = services_.controller;
    const auto today = c.today();
    auto* todayChip = chip(QStringLiteral("memory-day-today"), QStringLiteral("Today"), c.day() == today);
    connect(todayChip, &QPushButton::clicked, this, [this] {
        MemoryController& m = services_.controller;
        runInBackground(m.loadDay(startOfDay(m.today())), QStringLiteral("memory day"));
    });
    auto* yesterday =
        chip(QStringLiteral("memory-day-yesterday"), QStringLiteral("Yesterday"), c.day() == today - days(1));
    connect(yesterday, &QPushButton::clicked, this, [this] {
        MemoryController& m = services_.controller;
        runInBackground(m.loadDay(startOfDay(m.today() - days(1))), QStringLiteral("memory day"));
    });
    auto* pick = new QPushButton(ui::glyphIcon(family(), glyph::kCalendar, rgb(ui::colour::kGrey), 16),
                                 dayPickLabel(c.day(), today));
    pick->setObjectName(QStringLiteral("memory-day-pick"));
    connect(pick, &QPushButton::clicked, this, [this] { runInBackground(pickDay(), QStringLiteral("memory date")); });

    auto* tabs = new QWidget;
    tabs->setObjectName(QStringLiteral("memory-tabs"));
    auto* tabLayout = new QHBoxLayout(tabs);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    auto* group = new QButtonGroup(tabs);
    const auto segment = [&](const QString& key, const QString& label, bool heard) {
        QPushButton* b = chip(key, label, showHeard_ == heard);
        group->addButton(b);
        tabLayout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, heard] {
            if (showHeard_ == heard) return;
            showHeard_ = heard;
            rebuild();
        });
    };
    segment(QStringLiteral("memory-tab-important"), QStringLiteral("Important"), false);
    segment(QStringLiteral("memory-tab-heard"), QStringLiteral("What I heard"), true);
    return row({todayChip, yesterday, pick, tabs});
}

QWidget* MemoryRoom::importantCard() {
    MemoryController& c = services_.controller;
    const MemoryState s = c.state();
    QFrame* frame = card(this);
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    const QString dayTitle = memoryDayTitle(c.day(), c.today());
    const QString title =
        c.viewingToday() ? QStringLiteral("Important today") : QStringLiteral("Important · ") + dayTitle;
    auto* update = button(QStringLiteral("memory-update"), QStringLiteral("Update now"), ui::ButtonKind::text,
                          c.reporting() ? 0 : glyph::kRefresh, rgb(ui::colour::kAccentPurple));
    update->setEnabled(!c.reporting() && s.useAi);
    connect(update, &QPushButton::clicked, this,
            [this] { runInBackground(updateReport(), QStringLiteral("memory report")); });
    QWidget* spinner = nullptr;
    if (c.reporting()) {
        auto* ring = new QProgressBar;
        ring->setObjectName(QStringLiteral("memory-update-progress"));
        ring->setRange(0, 0);
        ring->setFixedSize(16, 16);
        ring->setTextVisible(false);
        spinner = ring;
    }
    auto* copy = button(QStringLiteral("memory-copy"), QStringLiteral("Copy report"), ui::ButtonKind::text,
                        glyph::kCopy, rgb(ui::colour::kAccentPurple));
    connect(copy, &QPushButton::clicked, this, [this, dayTitle] {
        QApplication::clipboard()->setText(
            memoryReportText(services_.controller.items(), QStringLiteral("Important · ") + dayTitle));
        if (services_.onNotice) services_.onNotice(QStringLiteral("Report copied."));
    });
    QWidget* header = spinner ? row({text(title, 15, QFont::Bold), spinner, update, copy}, 0)
                              : row({text(title, 15, QFont::Bold), update, copy}, 0);
    layout->addWidget(header);

    const auto groups = groupMemoryItems(c.items());
    if (groups.empty()) {
        QString empty;
        if (!s.useAi)
            empty = QStringLiteral("The AI report is off. See what Zivo heard in “What I heard”.");
        else
            empty = c.viewingToday() ? QStringLiteral("Nothing important yet. Zivo looks at new text every 10 minutes.")
                                     : QStringLiteral("Nothing important that day.");
        layout->addWidget(greyLine(empty, QStringLiteral("memory-empty")));
        return frame;
    }
    const QColor purple = rgb(ui::colour::kAccentPurple);
    for (const auto& [kind, items] : groups) {
        layout->addWidget(row({ui::glyphLabel(family(), kindGlyph(kind), purple, 16),
                               text(memoryKindTitle(kind), 13, QFont::DemiBold, purple)}));
        for (const MemoryItem& item : items) layout->addWidget(pointRow(item));
    }
    return frame;
}

QWidget* MemoryRoom::pointRow(const MemoryItem& item) {
    MemoryController& c = services_.controller;
    const qint64 id = item.id();
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("memory-item-%1").arg(id));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(3);
    const QColor colour = importanceColour(item.importance());
    QLabel* words = text(item.text(), 13, QFont::Normal, item.done() ? rgb(ui::colour::kGrey) : QColor());
    if (item.done()) {
        QFont struck = words->font();
        struck.setStrikeOut(true);
        words->setFont(struck);
    }
    QToolButton* done = item.done() ? iconButton({}, glyph::kDone, QStringLiteral("Not done"), rgb(ui::colour::kGreen))
                                    : iconButton({}, glyph::kNotDone, QStringLiteral("Done"), rgb(ui::colour::kGrey));
    done->setObjectName(QStringLiteral("memory-item-%1-done").arg(id));
    connect(done, &QToolButton::clicked, this, [this, item] {
        runInBackground(
            services_.controller.setStatus(item, item.done() ? QStringLiteral("open") : QStringLiteral("done")),
            QStringLiteral("memory point"));
    });
    QToolButton* reminder = iconButton(QStringLiteral("memory-item-%1-remind").arg(id), glyph::kAlarm,
                                       QStringLiteral("Make a reminder"), rgb(ui::colour::kGrey));
    connect(reminder, &QToolButton::clicked, this,
            [this, item] { runInBackground(remind(item), QStringLiteral("memory reminder")); });
    QToolButton* remove = iconButton(QStringLiteral("memory-item-%1-remove").arg(id), glyph::kClose,
                                     QStringLiteral("Remove"), rgb(ui::colour::kGrey));
    connect(remove, &QToolButton::clicked, this, [this, item] {
        runInBackground(services_.controller.setStatus(item, QStringLiteral("removed")),
                        QStringLiteral("memory point"));
    });
    column->addWidget(
        row({dot({}, colour, item.importance() + QStringLiteral(" importance")), words, done, reminder, remove}, 1));

    auto* chips = new QWidget;
    auto* chipLayout = new QHBoxLayout(chips);
    chipLayout->setContentsMargins(17, 0, 0, 0);
    chipLayout->setSpacing(4);
    chipLayout->addWidget(smallChip(0, item.importance(), colour));
    chipLayout->addWidget(
        smallChip(glyph::kClock, QStringLiteral("heard ") + memoryClock(item.heard(c.zone())), rgb(ui::colour::kGrey)));
    if (const auto who = item.who())
        chipLayout->addWidget(smallChip(glyph::kPerson, *who, rgb(ui::colour::kAccentPurple)));
    if (item.dueText())
        chipLayout->addWidget(
            smallChip(glyph::kCalendar, QStringLiteral("due ") + memoryDueLabel(item), rgb(ui::colour::kGreen)));
    chipLayout->addStretch(1);
    column->addWidget(chips);

    const bool open = expanded_.contains(id);
    auto* toggleWords = button(QStringLiteral("memory-item-%1-words").arg(id),
                               open ? QStringLiteral("Hide what was said") : QStringLiteral("Show what was said"),
                               ui::ButtonKind::text);
    connect(toggleWords, &QPushButton::clicked, this, [this, id] {
        if (expanded_.contains(id))
            expanded_.remove(id);
        else
            expanded_.insert(id);
        rebuild();
    });
    column->addWidget(row({toggleWords}));
    if (open) {
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("memory-item-%1-said").arg(id));
        box->setStyleSheet(QStringLiteral("QFrame#memory-item-%1-said { background: rgba(122,98,240,24); "
                                          "border-radius: 10px; }")
                               .arg(id));
        auto* said = new QVBoxLayout(box);
        said->setContentsMargins(10, 6, 10, 6);
        bool any = false;
        if (!item.quote().isEmpty()) {
            QLabel* quote = text(QStringLiteral("“") + item.quote() + QStringLiteral("”"), 12);
            QFont italic = quote->font();
            italic.setItalic(true);
            quote->setFont(italic);
            said->addWidget(quote);
            any = true;
        }
        const std::vector<qint64> sources = item.sources();
        for (const MemorySegment& segment : c.segments()) {
            if (std::find(sources.begin(), sources.end(), segment.id()) == sources.end()) continue;
            said->addWidget(text(memoryClock(segment.start(c.zone())) + QStringLiteral("  ") + segment.text(), 12,
                                 QFont::Normal, rgb(ui::colour::kGrey)));
            any = true;
        }
        if (!any) said->addWidget(greyLine(QStringLiteral("The words were deleted.")));
        column->addWidget(box);
    }
    return holder;
}

QWidget* MemoryRoom::heardCard() {
    QFrame* frame = card(this);
    searchField_->setParent(frame);
    searchField_->show();
    frame->layout()->addWidget(searchField_);
    frame->layout()->addWidget(heardList());
    return frame;
}

QWidget* MemoryRoom::heardList() {
    heardLines_ = new QWidget;
    heardLines_->setObjectName(QStringLiteral("memory-heard"));
    auto* layout = new QVBoxLayout(heardLines_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    MemoryController& c = services_.controller;
    const QString wanted = query_.trimmed().toLower();
    int shown = 0;
    for (const MemorySegment& segment : c.segments()) {
        if (!wanted.isEmpty() && !segment.text().toLower().contains(wanted)) continue;
        ++shown;
        QLabel* clock = text(memoryClock(segment.start(c.zone())), 12, QFont::Normal, rgb(ui::colour::kGrey));
        clock->setFixedWidth(44);
        QLabel* words = text(segment.text(), 13);
        QToolButton* remove =
            iconButton({}, glyph::kDelete, QStringLiteral("Delete this line"), rgb(ui::colour::kGrey));
        connect(remove, &QToolButton::clicked, this, [this, segment] {
            runInBackground(
                [](MemoryController& m, MemorySegment s) -> QCoro::Task<void> {
                    co_await m.deleteSegment(std::move(s));
                }(services_.controller, segment),
                QStringLiteral("memory line"));
        });
        QWidget* line = row({clock, words, remove}, 1);
        line->setObjectName(QStringLiteral("memory-segment-%1").arg(segment.id()));
        layout->addWidget(line);
    }
    if (shown == 0) {
        QString empty = QStringLiteral("No line has those words.");
        if (c.segments().empty())
            empty = c.viewingToday() ? QStringLiteral("Nothing heard yet today.")
                                     : QStringLiteral("Nothing heard that day.");
        layout->addWidget(greyLine(empty, QStringLiteral("memory-heard-empty")));
    }
    return heardLines_;
}

void MemoryRoom::refreshHeardList() {
    if (!heardLines_) return;
    QWidget* old = heardLines_;
    QLayout* holder = old->parentWidget()->layout();
    QWidget* fresh = heardList();
    // The layout hands back the old widget's item, which is ours to free.
    delete holder->replaceWidget(old, fresh);
    old->hide();
    old->deleteLater();
}

QWidget* MemoryRoom::settingsCard() {
    MemoryController& c = services_.controller;
    const MemoryState s = c.state();
    QFrame* frame = card(this);
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());

    QCheckBox* memorySwitch =
        toggle(QStringLiteral("memory-switch"), QStringLiteral("Remember what I hear"), s.enabled);
    connect(memorySwitch, &QCheckBox::toggled, this, [this](bool on) {
        MemoryController& m = services_.controller;
        runInBackground(on ? m.turnOn() : m.turnOff(), QStringLiteral("memory switch"));
    });
    layout->addWidget(switchRow(
        memorySwitch, QStringLiteral("Remember what I hear"),
        c.lastOnDevice() == false ? QStringLiteral("An online service helps turn speech into text. No sound is saved.")
                                  : QStringLiteral("Speech is turned into text on this computer. No sound is saved.")));

    QCheckBox* ai = toggle(QStringLiteral("memory-ai"), QStringLiteral("Use AI to make the report"), s.useAi);
    connect(ai, &QCheckBox::toggled, this, [this](bool on) {
        runInBackground(services_.controller.saveSettings(changeOf("use_ai", on)), QStringLiteral("memory AI"));
    });
    layout->addWidget(switchRow(ai, QStringLiteral("Use AI to make the report"), s.privacyLine));

    auto* keep = new QWidget;
    auto* keepLayout = new QHBoxLayout(keep);
    keepLayout->setContentsMargins(0, 0, 0, 0);
    keepLayout->addWidget(text(QStringLiteral("Keep the text for"), 13));
    keepLayout->addStretch(1);
    for (const int n : {1, 7, 30}) {
        QPushButton* b =
            chip(QStringLiteral("memory-keep-%1").arg(n),
                 n == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(n), s.retentionDays == n);
        connect(b, &QPushButton::clicked, this, [this, n] {
            runInBackground(services_.controller.saveSettings(changeOf("retention_days", n)),
                            QStringLiteral("memory keep"));
        });
        keepLayout->addWidget(b);
    }
    layout->addWidget(keep);

    auto* cap = new QComboBox;
    cap->setObjectName(QStringLiteral("memory-cap"));
    cap->setStyleSheet(QStringLiteral("QComboBox { background: %1; border: 1px solid rgba(127,132,155,110); "
                                      "border-radius: 10px; padding: 3px 10px; min-width: 90px; }")
                           .arg(ui::darkPalette(this) ? QStringLiteral("rgba(255,255,255,20)")
                                                      : QStringLiteral("rgba(255,255,255,170)")));
    for (const int n : {20, 60, 150}) cap->addItem(QStringLiteral("%1 a day").arg(n), n);
    const int capIndex = cap->findData(int(s.aiCap));
    cap->setCurrentIndex(capIndex);
    if (capIndex < 0) {
        cap->setStyleSheet(cap->styleSheet() +
                           QStringLiteral("QComboBox { color: %1; }").arg(rgb(ui::colour::kAccentPurple).name()));
        cap->setPlaceholderText(QString::number(s.aiCap));
        QPalette accent = cap->palette();
        accent.setColor(QPalette::PlaceholderText, rgb(ui::colour::kAccentPurple));
        accent.setColor(QPalette::ButtonText, rgb(ui::colour::kAccentPurple));
        cap->setPalette(accent);
        cap->setFont(QFont(window::kZivoRoundedFamily, cap->font().pointSize()));
    }
    connect(cap, &QComboBox::activated, this, [this, cap](int index) {
        runInBackground(services_.controller.saveSettings(changeOf("ai_daily_cap", cap->itemData(index).toInt())),
                        QStringLiteral("memory cap"));
    });
    layout->addWidget(
        row({text(QStringLiteral("AI reports today: %1 of %2").arg(s.aiToday).arg(s.aiCap), 13), cap}, 0));

    QCheckBox* evening =
        toggle(QStringLiteral("memory-evening"), QStringLiteral("Evening summary from the buddy"), s.eveningSummary);
    connect(evening, &QCheckBox::toggled, this, [this](bool on) {
        runInBackground(services_.controller.saveSettings(changeOf("evening_summary", on)),
                        QStringLiteral("memory evening"));
    });
    QToolButton* time = iconButton(QStringLiteral("memory-evening-time"), glyph::kClock,
                                   QStringLiteral("Change the time"), rgb(ui::colour::kGrey));
    connect(time, &QToolButton::clicked, this,
            [this] { runInBackground(pickEveningTime(), QStringLiteral("memory evening time")); });
    layout->addWidget(switchRow(evening, QStringLiteral("Evening summary from the buddy"),
                                QStringLiteral("At ") + s.eveningTime + QStringLiteral(", outside quiet hours"), time));

    auto* deleteToday =
        button(QStringLiteral("memory-delete-today"), QStringLiteral("Delete today"), ui::ButtonKind::tonal);
    connect(deleteToday, &QPushButton::clicked, this,
            [this] { runInBackground(confirmDelete(false), QStringLiteral("memory delete")); });
    auto* deleteAll = button(QStringLiteral("memory-delete-all"), QStringLiteral("Delete all"), ui::ButtonKind::tonal);
    connect(deleteAll, &QPushButton::clicked, this,
            [this] { runInBackground(confirmDelete(true), QStringLiteral("memory delete")); });
    layout->addWidget(row({deleteToday, deleteAll}));
    if (const auto error = c.error()) {
        QLabel* line = text(*error, 12, QFont::Normal, rgb(ui::colour::kOrange));
        line->setObjectName(QStringLiteral("memory-error"));
        layout->addWidget(line);
    }
    return frame;
}

QCoro::Task<void> MemoryRoom::pickDay() {
    const auto alive = alive_;
    MemoryController& c = services_.controller;
    const auto today = c.today();
    const qint64 kept = c.state().retentionDays;
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("memory-date-dialog"));
    auto* column = new QVBoxLayout(dialog);
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("memory-date-calendar"));
    calendar->setMinimumDate(qdate(firstKeptDay(today, kept)));
    calendar->setMaximumDate(qdate(today));
    calendar->setSelectedDate(qdate(pickerStart(c.day(), today, kept)));
    column->addWidget(calendar);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = ui::sheetButton(QStringLiteral("Cancel"), ui::ButtonKind::text, dialog);
    cancel->setObjectName(QStringLiteral("memory-date-cancel"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* ok = ui::sheetButton(QStringLiteral("OK"), ui::ButtonKind::filled, dialog);
    ok->setObjectName(QStringLiteral("memory-date-ok"));
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(cancel);
    actions->addWidget(ok);
    column->addLayout(actions);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QDate date = calendar->selectedDate();
    dialog->deleteLater();
    if (!*alive || result != QDialog::Accepted) co_return;
    co_await services_.controller.loadDay(LocalDateTime::fromFields(date.year(), date.month(), date.day()));
}

QCoro::Task<void> MemoryRoom::pickEveningTime() {
    const auto alive = alive_;
    const auto [hour, minute] = eveningClock(services_.controller.state().eveningTime);
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("memory-time-dialog"));
    auto* column = new QVBoxLayout(dialog);
    auto* edit = new QTimeEdit(QTime(hour, minute), dialog);
    edit->setObjectName(QStringLiteral("memory-time-edit"));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    column->addWidget(edit);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = ui::sheetButton(QStringLiteral("Cancel"), ui::ButtonKind::text, dialog);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* ok = ui::sheetButton(QStringLiteral("OK"), ui::ButtonKind::filled, dialog);
    ok->setObjectName(QStringLiteral("memory-time-ok"));
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(cancel);
    actions->addWidget(ok);
    column->addLayout(actions);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QTime picked = edit->time();
    dialog->deleteLater();
    if (!*alive || result != QDialog::Accepted) co_return;
    co_await services_.controller.saveSettings(
        changeOf("evening_time", json::fromQString(picked.toString(QStringLiteral("HH:mm")))));
}

QCoro::Task<void> MemoryRoom::confirmDelete(bool all) {
    const auto alive = alive_;
    // The texts are chosen first: the compiler mishandles a co_await inside
    // a conditional expression.
    const QString title = all ? QStringLiteral("Delete all memory?") : QStringLiteral("Delete today’s memory?");
    const QString message =
        all ? QStringLiteral("Everything Zivo heard, and every report, is deleted from this computer.")
            : QStringLiteral("Everything Zivo heard today, and today’s report, is deleted from this computer.");
    const bool yes =
        co_await ask(this, title, message, all ? QStringLiteral("Delete all") : QStringLiteral("Delete today"));
    if (!*alive || !yes) co_return;
    MemoryController& c = services_.controller;
    bool deleted = false;
    if (all)
        deleted = co_await c.deleteAll();
    else
        deleted = co_await c.deleteToday();
    // A failure shows as the controller's error line, never as done.
    if (*alive && deleted && services_.onNotice)
        services_.onNotice(all ? QStringLiteral("All memory is deleted.")
                               : QStringLiteral("Today’s memory is deleted."));
}

QCoro::Task<void> MemoryRoom::remind(MemoryItem item) {
    const auto alive = alive_;
    if (!services_.onRemind) co_return;
    const QString message = co_await services_.onRemind(std::move(item));
    if (*alive && services_.onNotice) services_.onNotice(message);
}

QCoro::Task<void> MemoryRoom::updateReport() {
    const auto alive = alive_;
    const QString line = co_await services_.controller.report();
    if (*alive && services_.onNotice) services_.onNotice(line);
}

}  // namespace zivo::memory
