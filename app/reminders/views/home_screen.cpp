/*
 * Shows the reminders as one scrolling list of header, notices, unsaved changes and groups, and
 * opens the editor for one of them. The constructor subscribes to the store, its save state, its
 * notices and the settings, but the widgets are made by build() on the first show, and callbacks
 * before that return at once. From then on rebuild() is the one place that decides what is listed:
 * it groups the reminders, reuses tiles and sentence labels by key, and hands the ordered rows to
 * ReminderColumn, which hides the rest and places them by hand.
 */
#include "app/reminders/views/home_screen.h"

#include "app/base/background_task.h"
#include "app/buddy_stage/views/buddy_avatar.h"
#include "app/reminders/model/reminder_groups.h"
#include "app/reminders/views/reminder_host.h"
#include "app/reminders/views/screen_navigator.h"
#include "app/reminders/widgets/gradient_button.h"
#include "app/reminders/wording/reminder_list_wording.h"
#include "app/ui/control_icon.h"
#include "app/ui/label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::reminders {

// The list's rows, one under the other in a centred column at most 760
// wide. Placed by hand: a layout would ask every one of hundreds of tiles for
// its size on each change, where this asks only the rows whose height may
// have changed.
class ReminderColumn : public QWidget {
public:
    static constexpr int kMaxWidth = 760;
    static constexpr int kBottomSpace = 24;

    explicit ReminderColumn(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("reminder-column"));
    }

    // The rows shown, in order; the others are hidden.
    void setRows(QList<QWidget*> rows) {
        // Reads the old row pointers, so a widget dropped from the list must still exist here;
        // rebuild() therefore deletes its leftovers through the event loop.
        for (QWidget* row : std::as_const(rows_))
            if (!rows.contains(row)) row->hide();
        rows_ = std::move(rows);
        relayout();
    }

    void relayout() {
        const int side = width() < 400 ? 8 : 16;
        // The margins go first, then the cap, then a floor of 100. A width of 1000 gives min(968,
        // 760) = 760 with left at 120; a width of 390 uses the 8 margin and gives 374 with left at
        // 8.
        const int columnWidth = std::max(100, std::min(width() - 2 * side, kMaxWidth));
        const int left = (width() - columnWidth) / 2;
        int y = 8;
        for (QWidget* row : std::as_const(rows_)) {
            const bool tile = qobject_cast<ReminderTile*>(row) != nullptr;
            // Headings and sentences get a gap of 12 above them, tiles none, and the first row
            // none as y is still 8.
            if (!tile && y > 8) y += 12;
            // Wrapping rows must be measured at the column's width; their plain size hint could be
            // too short or too tall for it.
            const int h = row->hasHeightForWidth() ? row->heightForWidth(columnWidth) : row->sizeHint().height();
            row->setGeometry(left, y, columnWidth, h);
            row->show();
            y += h;
        }
        y += kBottomSpace;
        // The scroll area resizes this widget to its viewport but not below its minimum, so the
        // minimum height is what makes the list scroll.
        if (minimumHeight() != y) setMinimumHeight(y);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // Relayout itself changes the height through the minimum, so a change of height alone is
        // ignored; otherwise each layout could set off another.
        if (event->oldSize().width() != width()) relayout();
    }

private:
    QList<QWidget*> rows_;
};

namespace {

// A list shorter than this shows the compact greeting.
constexpr int kCompactGreetingBelow = 240;

// Shared by buildHeader() and fitGreeting(), so leaving the compact form brings back the size the
// greeting started with.
int greetingPixelSize(bool hosted) {
    return hosted ? 22 : 26;
}

// A column of rows whose height follows its width (the labels wrap).
class HeightForWidthBox : public QWidget {
public:
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    // Needs a layout. ReminderColumn asks hasHeightForWidth() first, which is false without one.
    int heightForWidth(int width) const override {
        return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    }
};

// A reminder's editor as a page of its own, with a way back.
class EditorPage : public QWidget {
public:
    EditorPage(const AddReminderScreen::Services& services, const Reminder& reminder) {
        setObjectName(QStringLiteral("editor-page"));
        setAutoFillBackground(true);
        setPalette(services.theme.pagePalette());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* back = new QToolButton;
        back->setObjectName(QStringLiteral("editor-back"));
        back->setText(QStringLiteral("‹ Back"));
        back->setAccessibleName(QStringLiteral("Back"));
        back->setToolTip(QStringLiteral("Back"));
        back->setCursor(Qt::PointingHandCursor);
        back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1;"
                                           " font-weight: 700; font-size: 14px; padding: 8px 16px; }"
                                           "QToolButton:focus { border: 2px solid %1; border-radius: 12px; }")
                                .arg(services.theme.scheme.primary.name()));
        layout->addWidget(back, 0, Qt::AlignLeft);
        // A copy, so that clearing nav affects this editor alone and the home screen keeps its
        // own. The editor reports that it is finished through closeRequested instead.
        AddReminderScreen::Services editing = services;
        editing.nav = nullptr;
        auto* screen = new AddReminderScreen(editing, reminder);
        layout->addWidget(screen, 1);
        // The page is made without a parent and then pushed, so the navigator is looked up when
        // the user leaves, not here. Back and the editor's own close request both end in the same
        // pop().
        const auto close = [this] {
            if (ScreenNavigator* navigator = ScreenNavigator::of(this)) navigator->pop();
        };
        connect(back, &QToolButton::clicked, this, close);
        connect(screen, &AddReminderScreen::closeRequested, this, close);
    }
};

}  // namespace

// actions_ is built from the services_ member, as the parameter has been moved from by then. This
// holds only while services_ is declared before actions_ in the class.
HomeScreen::HomeScreen(Services services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      actions_({services_.screens.scheduler, services_.reminders, services_.lines, services_.screens.clock}) {
    setObjectName(QStringLiteral("home-screen"));
    setAutoFillBackground(true);
    setPalette(services_.screens.theme.pagePalette());
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("home-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Gives the column the viewport's width, which its relayout() then works from.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_ = new ReminderColumn;
    column_->setAutoFillBackground(true);
    scroll_->setWidget(column_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);

    // These may fire before the first show. Nothing is lost by returning early then, since build()
    // ends by reading the current values itself.
    storeListener_ = services_.reminders.listenable().addListener([this](const QList<Reminder>&) { rebuild(); });
    saveListener_ = services_.reminders.saveState().addListener([this](const documents::SaveState&) { rebuild(); });
    noticesListener_ = services_.reminders.notices().addListener([this](const QStringList&) { rebuild(); });
    settingsListener_ = services_.screens.settings.addListener([this](const BuddySettings&) { refreshHeader(); });
    if (AppNav* nav = services_.screens.nav)
        navConnection_ = connect(nav, &AppNav::changed, this, &HomeScreen::takeEditRequest);
}

HomeScreen::~HomeScreen() {
    // The callbacks capture this and must not outlive it. The nav connection is cut here rather
    // than left to QObject's destructor, which runs after this class's members are gone; without a
    // nav it is an empty connection and the call does nothing.
    disconnect(navConnection_);
    services_.reminders.listenable().removeListener(storeListener_);
    services_.reminders.saveState().removeListener(saveListener_);
    services_.reminders.notices().removeListener(noticesListener_);
    services_.screens.settings.removeListener(settingsListener_);
}

ClockMode HomeScreen::clockMode() const {
    // With no callback set, times use the twelve-hour clock.
    return services_.screens.clockMode ? services_.screens.clockMode() : ClockMode::twelveHour;
}

const LocalZone& HomeScreen::zone() const {
    return services_.screens.zone;
}

void HomeScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show event comes again each time the screen returns, while the parts are made once.
    if (built_) return;
    build();
    // Once after the first frame, for a request made before the list was there.
    QTimer::singleShot(0, this, &HomeScreen::takeEditRequest);
}

// Whether the list runs inside the main window's rooms is known once it is
// placed, so the parts are made on the first show.
void HomeScreen::build() {
    // Set before the parts exist because refreshHeader(), fitGreeting() and rebuild(), called at
    // the end, do nothing while it is false. Nothing in between may call them, as they use the
    // labels made here.
    built_ = true;
    // The tile style and the sizes and layout of the parts below depend on hosted_, so it is
    // settled first.
    hosted_ = ReminderHost::embeddedIn(this);
    style_ = std::make_unique<TileStyle>(TileStyle::make(services_.screens.theme, font(), hosted_));
    const ui::ZivoTheme& theme = services_.screens.theme;
    QColor badge = theme.scheme.primary;
    // The badge goes into the sheet as HexArgb below, since the plain name() would drop this alpha
    // and paint a solid badge.
    badge.setAlphaF(0.14f);
    // On the few rows that need it, not on the list: a style sheet above the
    // tiles would have every one of them polished through it.
    const QString sheet = (QStringLiteral("QLabel { color: %1; } QLabel#muted { color: %2; }"
                                          "QLabel[count=\"true\"] { color: %3; background: %4; border-radius: 10px;"
                                          " padding: 1px 8px; font-weight: 800; font-size: 13px; }"
                                          "QPushButton#clear-done { border: none; background: transparent; color: %3;"
                                          " font-weight: 700; padding: 4px 8px; min-height: 0px; }"
                                          "QToolButton#toggle-done { border: none; background: transparent; }")
                               .arg(theme.scheme.onSurface.name(), theme.scheme.onSurfaceVariant.name(),
                                    theme.scheme.primary.name(), badge.name(QColor::HexArgb)));
    QPalette page = column_->palette();
    page.setColor(QPalette::Window, theme.pageBackground);
    column_->setPalette(page);
    QWidget* header = buildHeader();
    header->setParent(column_);
    empty_ = buildEmptyState();
    empty_->setParent(column_);
    // buildSection() fills in the section's count label itself and returns the header, so both
    // halves of a Section are set after this line.
    unsaved_.header = buildSection(QStringLiteral("unsaved"), QStringLiteral("Not saved yet"), false);
    unsavedCause_ =
        ui::label(QString(), {.pixelSize = 14, .weight = QFont::DemiBold, .name = QStringLiteral("unsaved-cause")});
    unsavedCause_->setContentsMargins(4, 0, 4, 0);  // in line with the section's heading
    unsavedCause_->setParent(column_);
    today_.header = buildSection(QStringLiteral("today"), QStringLiteral("Today"), false);
    upcoming_.header = buildSection(QStringLiteral("upcoming"), QStringLiteral("Upcoming"), false);
    done_.header = buildSection(QStringLiteral("done"), QStringLiteral("Done"), true);
    // Applied after the parts are complete, so the object names and the count property that the
    // selectors match are already set.
    for (QWidget* w : {header, empty_, unsaved_.header, today_.header, upcoming_.header, done_.header})
        w->setStyleSheet(sheet);
    unsavedCause_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(theme.scheme.error.name()));
    // setRows() hides only rows it was given before. A part missing from the first list would
    // never be hidden by it, so these start hidden and appear when rebuild() lists them.
    for (QWidget* w :
         {empty_, unsaved_.header, static_cast<QWidget*>(unsavedCause_), today_.header, upcoming_.header, done_.header})
        w->hide();
    refreshHeader();
    fitGreeting();
    rebuild();
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitGreeting();
}

void HomeScreen::fitGreeting() {
    if (!built_) return;
    const bool compact = height() < kCompactGreetingBelow;
    // A resize sends many events; the fonts, directions and column are touched only when the
    // height crosses the limit, as from 240 to 239.
    if (compact == compactGreeting_) return;
    compactGreeting_ = compact;
    QFont font = greeting_->font();
    // Compact, the greeting takes the status line's size, 14 or 16, so that the two read as one
    // line.
    font.setPixelSize(compact ? status_->font().pixelSize() : greetingPixelSize(hosted_));
    greeting_->setFont(font);
    greetingWords_->setDirection(compact ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    greetingWords_->setSpacing(compact ? 6 : 2);
    // Side by side the status takes the rest of the line, rather than the
    // narrow width a wrapping label asks for.
    greetingWords_->setStretch(1, compact ? 1 : 0);
    // Index 1 is the status label and 2 the empty stretch, as buildHeader() adds them after the
    // greeting. Adding another item there before them would shift these numbers.
    greetingWords_->setStretch(2, compact ? 0 : 1);
    greetingBuddy_->setVisible(!compact);
    // The header's height has changed, and the column is not a layout that would notice.
    column_->relayout();
}

QWidget* HomeScreen::buildHeader() {
    auto* header = new HeightForWidthBox;
    header->setObjectName(QStringLiteral("list-header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 4, 4, 0);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    greetingWords_ = words;
    // Both labels start empty: refreshHeader() writes the greeting and rebuild() the status line.
    greeting_ = ui::label(
        QString(),
        {.pixelSize = greetingPixelSize(hosted_), .weight = QFont::ExtraBold, .name = QStringLiteral("greeting")});
    greeting_->setAccessibleDescription(QStringLiteral("heading"));
    status_ = ui::label(QString(),
                        {.pixelSize = hosted_ ? 14 : 16, .weight = QFont::DemiBold, .name = QStringLiteral("status")});
    words->addWidget(greeting_);
    words->addWidget(status_);
    // Takes up the spare height beside the taller buddy, so the two lines stay together at the
    // top.
    words->addStretch(1);
    row->addLayout(words, 1);
    greetingBuddy_ =
        new buddy_stage::BuddyAvatar(services_.screens.mascot, services_.screens.settings, services_.screens.clock,
                                     {.state = buddy::MascotState::wink, .height = hosted_ ? 64.0 : 92.0});
    row->addWidget(greetingBuddy_, 0, Qt::AlignTop);
    return header;
}

QWidget* HomeScreen::buildEmptyState() {
    const QString label = QStringLiteral("Your buddy tiptoeing around an empty list");
    const QString example = QStringLiteral("\"Call the care home at 3pm\".");
    auto* box = new HeightForWidthBox;
    box->setObjectName(QStringLiteral("empty-state"));
    auto* avatar = new buddy_stage::BuddyAvatar(
        services_.screens.mascot, services_.screens.settings, services_.screens.clock,
        {.state = buddy::MascotState::tiptoe, .height = hosted_ ? 96.0 : 150.0, .label = label});
    // Inside the main window the buddy stands beside the words. The form below stacks them
    // instead, and is the only one with the add button and the mention of the mic.
    if (hosted_) {
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(4, 16, 4, 16);
        row->setSpacing(16);
        row->addWidget(avatar, 0, Qt::AlignVCenter);
        auto* words = new QVBoxLayout;
        words->addStretch(1);
        words->addWidget(ui::label(QStringLiteral("Nothing to remind you about… yet!"),
                                   {.pixelSize = 17, .weight = QFont::ExtraBold}));
        QLabel* hint = ui::label(QStringLiteral("Tell me something like ") + example,
                                 {.pixelSize = 14, .weight = QFont::Medium, .name = QStringLiteral("muted")});
        words->addWidget(hint);
        words->addStretch(1);
        row->addLayout(words, 1);
        return box;
    }
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 24, 16, 24);
    column->setSpacing(10);
    column->addWidget(avatar, 0, Qt::AlignHCenter);
    for (QLabel* text :
         {ui::label(QStringLiteral("Nothing to remind you about… yet!"), {.pixelSize = 20, .weight = QFont::ExtraBold}),
          ui::label(QStringLiteral("Tap the mic and tell me something like"),
                    {.pixelSize = 15, .weight = QFont::Medium, .name = QStringLiteral("muted")}),
          ui::label(example, {.pixelSize = 15, .weight = QFont::Bold, .name = QStringLiteral("muted")})}) {
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text);
    }
    // Without a nav the button is still shown, but a press does nothing.
    auto* add = new GradientButton({.label = QStringLiteral("Add a reminder"), .icon = QStringLiteral("mic")}, [this] {
        if (AppNav* nav = services_.screens.nav) nav->add();
    });
    add->setObjectName(QStringLiteral("add-first"));
    column->addWidget(add, 0, Qt::AlignHCenter);
    return box;
}

QWidget* HomeScreen::buildSection(const QString& key, const QString& title, bool done) {
    auto* header = new QWidget(column_);
    header->setObjectName(QStringLiteral("section-") + key);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(10);
    QLabel* heading = ui::label(title, {.pixelSize = hosted_ ? 18 : 20, .weight = QFont::ExtraBold});
    heading->setWordWrap(false);
    heading->setAccessibleDescription(QStringLiteral("heading"));
    row->addWidget(heading);
    QLabel* count = ui::label(QString(), {.pixelSize = 13, .weight = QFont::ExtraBold});
    count->setObjectName(QStringLiteral("count-") + key);
    count->setWordWrap(false);
    // A dynamic property rather than the object name, which differs for each section, lets one
    // selector, QLabel[count="true"], style all the badges.
    count->setProperty("count", true);
    row->addWidget(count, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // A key other than the first three falls through to done_, so a new section needs its own
    // branch here or it would overwrite that section's count label.
    Section& section = key == u"unsaved" ? unsaved_ : key == u"today" ? today_ : key == u"upcoming" ? upcoming_ : done_;
    section.count = count;
    if (done) {
        auto* clear = new QPushButton(QStringLiteral("Clear"));
        clear->setObjectName(QStringLiteral("clear-done"));
        clear->setCursor(Qt::PointingHandCursor);
        // Every completed reminder at once, and no undo.
        connect(clear, &QPushButton::clicked, this,
                [this] { runInBackground(services_.reminders.clearDone(), QStringLiteral("clear done reminders")); });
        row->addWidget(clear);
        // Made without icon or tooltip; rebuild() sets both to match showDone_.
        toggleDone_ = new QToolButton;
        toggleDone_->setObjectName(QStringLiteral("toggle-done"));
        toggleDone_->setIconSize(QSize(20, 20));
        toggleDone_->setCursor(Qt::PointingHandCursor);
        connect(toggleDone_, &QToolButton::clicked, this, [this] { setShowDone(!showDone_); });
        row->addWidget(toggleDone_);
    }
    return header;
}

void HomeScreen::setShowDone(bool shown) {
    if (shown == showDone_) return;
    showDone_ = shown;
    // The tiles of a closed Done section are kept, so opening it again only adds them to the rows.
    rebuild();
}

void HomeScreen::refreshHeader() {
    if (!built_) return;
    greeting_->setText(listGreeting(services_.screens.settings.value().userName()));
}

QLabel* HomeScreen::sentence(QHash<QString, QLabel*>& unused, const QString& key, const QString& text, bool notice) {
    // Takes the label out of the previous round's set, so whatever remains there after the rebuild
    // is no longer wanted. A reused label keeps its place in memory and its styling; just the text
    // is renewed.
    QLabel* label = unused.take(key);
    if (!label) {
        label = ui::label(QString(), {.pixelSize = 14,
                                      .weight = notice ? QFont::DemiBold : QFont::Medium,
                                      .name = notice ? QStringLiteral("notice") : QStringLiteral("unsaved-change")});
        label->setContentsMargins(4, 0, 4, 0);
        label->setParent(column_);
        // Styling happens only on creation. That is enough because the keys of the two sorts
        // cannot meet: a notice is "notice-0", a change starts with the number of its kind, as in
        // "2:id".
        if (notice)
            label->setStyleSheet(
                QStringLiteral("QLabel { color: %1; }").arg(services_.screens.theme.scheme.error.name()));
    }
    label->setText(text);
    sentences_.insert(key, label);
    return label;
}

void HomeScreen::rebuild() {
    if (!built_) return;
    // Read once, so the groups, the status line and the tiles agree even when the rebuild falls on
    // a change of day.
    const LocalDateTime now = services_.screens.clock.now();
    // An unsaved draft is kept apart, so nothing counts it as saved.
    const documents::SaveState& saving = services_.reminders.saveState().value();
    // Each reminder goes into exactly one of the two lists, so it cannot get a tile both as a
    // draft and in a saved group.
    QList<Reminder> saved;
    QList<Reminder> drafts;
    for (const Reminder& reminder : services_.reminders.value())
        (saving.isUnsaved(reminder.id()) ? drafts : saved).append(reminder);
    const ReminderGroups groups = groupReminders(saved, now, services_.screens.zone);
    const bool unreadable = saving.failure && saving.failure->unreadable();
    // The summary counts every reminder the user has, saved or not.
    status_->setText(listStatusLine(
        groupReminders(services_.reminders.value(), now, services_.screens.zone), now,
        {saving.failure ? saving.changes.size() : 0, unreadable ? saving.failure->causeSentence() : QString()}));

    // The header box has no field of its own. It is the greeting's parent, because adding the
    // inner layout to the box's layout parented the labels to the box.
    QList<QWidget*> rows{greeting_->parentWidget()};
    // Empties sentences_ for this round; sentence() moves back the labels still in use.
    QHash<QString, QLabel*> unusedSentences = std::exchange(sentences_, {});
    const QStringList& notices = services_.reminders.notices().value();
    // Keyed by position, so when a notice goes, the later texts move up one label and the last
    // label is left over.
    for (qsizetype i = 0; i < notices.size(); ++i)
        rows.append(sentence(unusedSentences, QStringLiteral("notice-%1").arg(i), notices[i], true));
    QHash<QString, ReminderTile*> kept;
    kept.reserve(tiles_.size());
    // Moves each reminder's tile from tiles_ to kept, or makes one, even when the tiles are not to
    // be shown. Tiles left in tiles_ at the end therefore belong to reminders that were not
    // placed. An empty group adds no header, which makes setRows() hide it.
    const auto place = [&](const QList<Reminder>& group, Section& section, bool tilesShown) {
        if (group.isEmpty()) return;
        section.count->setText(QString::number(group.size()));
        rows.append(section.header);
        for (const Reminder& reminder : group) {
            ReminderTile* tile = tiles_.take(reminder.id());
            if (tile) {
                tile->setReminder(reminder, now);
            } else {
                tile = new ReminderTile(*this, reminder, now, column_);
            }
            kept.insert(reminder.id(), tile);
            if (tilesShown) rows.append(tile);
        }
    };
    if (saving.failure && !saving.changes.isEmpty()) {
        // Prepares the drafts' tiles and lists the header, but not the tiles: the loop below puts
        // each one under the sentence about it.
        place(drafts, unsaved_, false);
        // Replaces the number of drafts that place() wrote, since a change need not have a draft:
        // one draft among three changes shows 3. With no drafts at all place() returned early, so
        // the header is added on the next line.
        unsaved_.count->setText(QString::number(saving.changes.size()));
        if (drafts.isEmpty()) rows.append(unsaved_.header);
        // The status line names a file that cannot be read.
        if (!unreadable) {
            unsavedCause_->setText(saving.failure->causeSentence());
            rows.append(unsavedCause_);
        }
        for (const documents::UnsavedChange& change : saving.changes) {
            const QString key = QString::number(int(change.kind)) + u':' + change.reminderId;
            rows.append(sentence(unusedSentences, key, change.sentence(), false));
            // At this point kept holds the drafts' tiles alone, as the saved groups are placed
            // later. A change to a reminder that is not a draft thus gets its sentence without a
            // tile.
            if (ReminderTile* tile = kept.value(change.reminderId); tile && saving.isUnsaved(change.reminderId))
                rows.append(tile);
        }
    }
    if (groups.isEmpty()) {
        // Nothing is said to be planned while the file may hold more.
        if (drafts.isEmpty() && !unreadable) rows.append(empty_);
    } else {
        // The order of these calls is the order on screen. Done always counts its reminders, even
        // when closed and showing its header alone.
        place(groups.today, today_, true);
        place(groups.upcoming, upcoming_, true);
        place(groups.done, done_, showDone_);
        const ui::ZivoTheme& theme = services_.screens.theme;
        // Tip and icon tell what a press will do, not the present state: with the done reminders
        // shown they say "Hide done" and collapse.
        const QString tip = showDone_ ? QStringLiteral("Hide done") : QStringLiteral("Show done");
        toggleDone_->setToolTip(tip);
        toggleDone_->setAccessibleName(tip);
        toggleDone_->setIcon(ui::controlIcon(showDone_ ? QStringLiteral("collapse") : QStringLiteral("expand"),
                                             theme.scheme.onSurfaceVariant));
    }
    // Tiles of reminders that are gone; deleted later, as one of them may be
    // the one whose button started this change.
    for (ReminderTile* gone : std::as_const(tiles_)) gone->retire();
    tiles_ = std::move(kept);
    // Deleted later for one more reason: the column still holds these labels in its old row list
    // until setRows() on the next line has hidden and dropped them.
    for (QLabel* gone : std::as_const(unusedSentences)) gone->deleteLater();
    column_->setRows(std::move(rows));
}

ReminderTile* HomeScreen::tile(const QString& id) const {
    ReminderTile* tile = tiles_.value(id);
    // Null for an unknown id and for a tile not among the rows, as in a closed Done section.
    // Visibility is asked relative to the column, so the answer does not depend on whether the
    // window itself is showing.
    return tile && tile->isVisibleTo(column_) ? tile : nullptr;
}

void HomeScreen::takeEditRequest() {
    AppNav* nav = services_.screens.nav;
    // A request that comes before the list is built is left in nav, not taken; the call that
    // showEvent() schedules picks it up.
    if (!nav || !nav->editId() || !built_) return;
    const auto id = nav->takeEditId();
    // A reminder deleted meanwhile is dropped, never retried.
    if (const auto reminder = services_.reminders.byId(*id)) openEditor(*reminder);
}

void HomeScreen::openEditor(const Reminder& reminder) {
    ScreenNavigator* navigator = ScreenNavigator::of(this);
    // Checked before the page is made, so that no page is left without a navigator to take it.
    if (!navigator) return;
    navigator->push(new EditorPage(services_.screens, reminder));
}

}  // namespace zivo::reminders
