/*
 * Draws one reminder as a card and turns clicks, swipes, long presses, keys, menus and assistive
 * actions into a few requests. The tile keeps a copy of the reminder and a Look, the texts and
 * colours derived from it; geometry() measures that Look for a width, and painting and height both
 * read the result. Requests go out through the TileContext and change nothing here: the new state
 * comes back through setReminder(), which lays out or repaints only if the Look differs. Mouse
 * handling shares the press, swipe and long press flags, which each new left press resets.
 */
#include "app/reminders/views/reminder_tile.h"

#include "app/reminders/views/card_shadow.h"
#include "app/reminders/views/check_button.h"
#include "app/reminders/views/reminder_actions.h"
#include "app/reminders/views/reminder_host.h"
#include "app/reminders/widgets/custom_snooze_dialog.h"
#include "app/reminders/widgets/snooze_sheet.h"
#include "app/ui/control_icon.h"
#include "app/ui/workspace_colours.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace zivo::reminders {
namespace {

using std::chrono::minutes;

constexpr QRgb kCoral = 0xFFFF7A6B;
constexpr QRgb kViolet = ui::colour::kBrandStart;
constexpr QRgb kTeal = ui::colour::kBrandEnd;

// The card inside the tile; the margins hold its shadow.
constexpr QMargins kCardMargins(8, 3, 8, 9);
constexpr int kRadius = 18;
// Counted from the card's left edge, past the check button; geometry() takes the same amount off
// the text width, so measuring and painting must keep using one value.
constexpr int kTextLeft = 60;
constexpr int kPadding = 12;
constexpr int kButton = 36;
constexpr int kLongPressMs = 500;
// Sideways movement below this many pixels still counts as a tap or a long press.
constexpr int kSwipeStart = 8;

QColor faded(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

// The actions assistive technology offers on a tile.
class TileAccessible final : public QAccessibleWidget {
public:
    // The interface reads the tile at each call instead of keeping texts of its own, so it follows
    // setReminder() without being told.
    explicit TileAccessible(ReminderTile* tile) : QAccessibleWidget(tile, QAccessible::ListItem), tile_(tile) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return tile_->shownTexts().join(QStringLiteral(", "));
        return QAccessibleWidget::text(kind);
    }
    // These names are also the keys doAction() compares with, so a wording changed here must
    // change there too. A completed reminder offers no snooze.
    QStringList actionNames() const override {
        const bool open = !tile_->reminder().isCompleted();
        QStringList names{open ? QStringLiteral("Mark done") : QStringLiteral("Mark not done")};
        if (open) names.append(QStringLiteral("Snooze 10 minutes"));
        names.append(QStringLiteral("Delete"));
        return names;
    }
    void doAction(const QString& name) override {
        // An action not on offer now is ignored, such as a snooze asked for after the reminder was
        // completed.
        if (!actionNames().contains(name)) return;
        if (name == u"Delete")
            tile_->remove();
        else if (name == u"Snooze 10 minutes")
            tile_->snooze(minutes(10));
        else
            tile_->complete();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ReminderTile* tile_;
};

QAccessibleInterface* tileAccessible(const QString&, QObject* object) {
    // Null for other objects leaves them to the other accessibility factories.
    if (auto* tile = qobject_cast<ReminderTile*>(object)) return new TileAccessible(tile);
    return nullptr;
}

void installAccessibility() {
    // A static local is initialised once, so the factory is registered with the first tile and not
    // again for each later one.
    static const bool installed = [] {
        QAccessible::installFactory(&tileAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace

// The three fonts start from the same base, so they share its family and differ in size and
// weight. Tiles read them through the context rather than each making its own.
TileStyle TileStyle::make(const ui::ZivoTheme& theme, const QFont& base, bool hosted) {
    TileStyle style{theme, base, base, base};
    style.title.setPixelSize(hosted ? 15 : 16);
    style.title.setWeight(QFont::Bold);
    style.subtitle.setPixelSize(13);
    style.subtitle.setWeight(QFont::Medium);
    style.badge.setPixelSize(12);
    style.badge.setWeight(QFont::ExtraBold);
    return style;
}

QColor TileStyle::ring(RingColour colour) const {
    switch (colour) {
        case RingColour::coral:
            return QColor::fromRgba(kCoral);
        case RingColour::violet:
            return QColor::fromRgba(kViolet);
        case RingColour::teal:
            return QColor::fromRgba(kTeal);
        case RingColour::outline:
            break;
    }
    // Only the outline colour comes from the theme; the other three rings are fixed and look the
    // same in each scheme.
    return theme.scheme.outline;
}

QColor TileStyle::badgeColour(TileBadge badge) const {
    switch (badge) {
        case TileBadge::overdue:
            return QColor::fromRgba(kCoral);
        case TileBadge::snoozed:
            // A scheme may leave its tertiary colour unset, and an invalid QColor would paint the
            // badge black, so the secondary colour steps in.
            return theme.scheme.tertiary.isValid() ? theme.scheme.tertiary : theme.scheme.secondary;
        case TileBadge::alarm:
            break;
    }
    return theme.scheme.error;
}

// The context is kept by reference and asked for style, clock mode, zone and actions throughout
// the tile's life, so it must outlive the tile.
ReminderTile::ReminderTile(TileContext& context, const Reminder& reminder, LocalDateTime now, QWidget* parent)
    : QWidget(parent), context_(context), reminder_(reminder), check_(new CheckButton(this)) {
    installAccessibility();
    setObjectName(QStringLiteral("tile-") + reminder.id());
    // Reached with the Tab key only: a click opens the editor without moving the keyboard focus to
    // the tile.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(false);
    if (context_.platform() == ScreenPlatform::pointer) setAttribute(Qt::WA_Hover);
    connect(check_, &QAbstractButton::clicked, this, &ReminderTile::complete);
    look_ = lookOf(reminder_, now, context_.clockMode(), context_.zone());
    check_->setState(look_.completed, context_.style().ring(look_.ring));
}

// Gathers what the tile shows of a reminder into one comparable value. It depends on the time as
// well, so the same reminder can give another Look later, for instance once it is overdue.
ReminderTile::Look ReminderTile::lookOf(const Reminder& reminder, LocalDateTime now, ClockMode mode,
                                        const LocalZone& zone) {
    return {reminder.title(), tileSubtitle(reminder, now, mode, zone), tileBadges(reminder, now),
            tileRing(reminder, now), reminder.isCompleted()};
}

void ReminderTile::setReminder(const Reminder& reminder, LocalDateTime now) {
    // A swipe belongs to the reminder as it was: a change starts the tile afresh.
    if (reminder.isCompleted() != reminder_.isCompleted() || reminder.due() != reminder_.due() ||
        reminder.snoozedUntil() != reminder_.snoozedUntil()) {
        offset_ = 0;
        swiping_ = false;
        pressed_ = false;
        if (longPress_) longPress_->stop();
    }
    // Stored before the comparison below, so that actions and Undo work on the newest reminder
    // even when nothing visible changed.
    reminder_ = reminder;
    Look look = lookOf(reminder_, now, context_.clockMode(), context_.zone());
    if (look == look_) return;
    // Only texts and badges take part in the measuring. A change of ring or completion alone keeps
    // the measured lines and just repaints.
    const bool reflow = look.title != look_.title || look.subtitle != look_.subtitle || look.badges != look_.badges;
    look_ = std::move(look);
    check_->setState(look_.completed, context_.style().ring(look_.ring));
    // The pointer may be resting on the tile while its reminder is completed or reopened, and no
    // hover event would follow to correct the button.
    if (snoozeButton_) snoozeButton_->setVisible(hovered_ && !look_.completed);
    if (reflow) {
        // No real width is -1, so the next geometry() call measures again. This must come before
        // updateGeometry(), which makes the layout ask for the height anew.
        geometry_.width = -1;
        updateGeometry();
    }
    update();
}

QStringList ReminderTile::shownTexts() const {
    QStringList texts{look_.title, look_.subtitle};
    for (const TileBadge badge : look_.badges) texts.append(badgeText(badge));
    return texts;
}

// The room is kept free whether or not the buttons are showing, so text does not rewrap on hover.
// With a pointer it is 2 * 36 + 8 = 80, on touch 28 for the chevron.
int ReminderTile::trailingWidth() const {
    return context_.platform() == ScreenPlatform::pointer ? 2 * kButton + 8 : 28;
}

// Measures for one width and keeps the last result, since the layout's height request and the
// painting usually ask for the same width. Rectangles are relative: x from the start of the text,
// y from the top of the card. A tile 400 wide with a pointer leaves 400 - 8 - 8 - 60 - 12 - 80 =
// 232 for text.
const ReminderTile::Geometry& ReminderTile::geometry(int width) const {
    if (geometry_.width == width) return geometry_;
    Geometry g;
    g.width = width;
    const TileStyle& style = context_.style();
    const int textWidth =
        std::max(40, width - kCardMargins.left() - kCardMargins.right() - kTextLeft - kPadding - trailingWidth());
    // The title: at most two lines, the second cut with an ellipsis.
    const QFontMetrics titleMetrics(style.title);
    // Line breaks typed into a title read as spaces here.
    const QString title = QString(look_.title).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Most titles fit on one line: no line breaking for them.
    if (titleMetrics.horizontalAdvance(title) <= textWidth) g.titleLines.append(title.trimmed());
    // A title that already fitted gives an empty layout, and the loop below does not run because
    // titleLines already holds one line while i is 0.
    QTextLayout layout(g.titleLines.isEmpty() ? title : QString(), style.title);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The size check also stops the loop if a pass added no line, so line i is built only after
    // the lines before it.
    for (int i = 0; i < 2 && !title.isEmpty() && g.titleLines.size() == i; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(textWidth);
        // Text remains beyond the second line: everything from that line's start is passed to the
        // eliding, so the ellipsis stands where the width runs out and not at a word break.
        if (i == 1 && line.textStart() + line.textLength() < title.size()) {
            g.titleLines.append(
                titleMetrics.elidedText(title.mid(line.textStart()).simplified(), Qt::ElideRight, textWidth));
        } else {
            g.titleLines.append(title.mid(line.textStart(), line.textLength()).trimmed());
        }
    }
    layout.endLayout();
    // At least one line, even an empty one, so the height below is never worked out from zero
    // title lines.
    if (g.titleLines.isEmpty()) g.titleLines.append(QString());
    int y = kPadding + int(g.titleLines.size()) * titleMetrics.lineSpacing() + 4;

    // The line below: when, then the badges, wrapping as needed.
    const QFontMetrics subMetrics(style.subtitle);
    const QFontMetrics badgeMetrics(style.badge);
    const int badgeHeight = badgeMetrics.height() + 4;
    const int rowHeight = std::max(subMetrics.height(), badgeHeight);
    g.subtitle = QRect(0, y, std::min(textWidth, subMetrics.horizontalAdvance(look_.subtitle)), rowHeight);
    int x = g.subtitle.width() + 8;
    for (const TileBadge badge : look_.badges) {
        const int w = badgeMetrics.horizontalAdvance(badgeText(badge)) + 14;
        // A badge that would pass the text's edge starts a new row. With 232 for text and a
        // subtitle 150 wide, x starts at 158; a badge 80 wide would end at 238, so it goes to x =
        // 0 one row down, and the next one starts at 86.
        if (x + w > textWidth) {
            x = 0;
            y += rowHeight + 4;
        }
        g.badges.append(QRect(x, y + (rowHeight - badgeHeight) / 2, w, badgeHeight));
        x += w + 6;
    }
    // A short text still leaves the check button its full height with 8 to spare.
    const int card = std::max(y + rowHeight + kPadding, CheckButton::kSide + 8);
    g.height = card + kCardMargins.top() + kCardMargins.bottom();
    geometry_ = std::move(g);
    return geometry_;
}

int ReminderTile::heightForWidth(int width) const {
    return geometry(width).height;
}

QSize ReminderTile::sizeHint() const {
    // Before the first layout the width may be 0, which would wrap the text into its 40 pixel
    // minimum and ask for far too much height; 400 stands in until then.
    return {400, heightForWidth(width() > 0 ? width() : 400)};
}

QRect ReminderTile::cardRect() const {
    // The card's place including the swipe. The check button, the hover buttons and the text are
    // all placed from it, so they slide along together.
    return rect().marginsRemoved(kCardMargins).translated(offset_, 0);
}

// Must run whenever the size or the swipe offset changes, as no layout holds these children.
void ReminderTile::placeChildren() {
    const QRect card = cardRect();
    check_->move(card.left() + 4, card.top() + (card.height() - CheckButton::kSide) / 2);
    if (!snoozeButton_) return;
    const int y = card.top() + (card.height() - kButton) / 2;
    // In a tile 400 wide at rest card.right() is 391, so delete starts at 391 - 12 + 4 - 36 = 347
    // and snooze at 307. The text begins at 68 and is at most 232 wide, so it ends before them.
    deleteButton_->move(card.right() - kPadding + 4 - kButton, y);
    snoozeButton_->move(card.right() - kPadding + 4 - 2 * kButton - 4, y);
}

void ReminderTile::resizeEvent(QResizeEvent*) {
    placeChildren();
}

void ReminderTile::paintEvent(QPaintEvent*) {
    const TileStyle& style = context_.style();
    const Geometry& g = geometry(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Where the card rests without a swipe: the coloured hint stays here while the card slides off
    // it.
    const QRect still = rect().marginsRemoved(kCardMargins);
    // The hint must be drawn before the shadow and the card, which cover all of it but the strip
    // laid bare by the swipe. Its wording follows the same choices as swipe(), so the two have to
    // change together.
    if (offset_ != 0) {
        // What letting go now would do, behind the sliding card.
        const bool fromStart = offset_ > 0;
        const QColor colour = fromStart ? QColor::fromRgba(kTeal) : QColor::fromRgba(kViolet);
        const QString icon = fromStart ? (look_.completed ? QStringLiteral("undo") : QStringLiteral("check"))
                                       : (look_.completed ? QStringLiteral("delete") : QStringLiteral("snooze"));
        const QString text = fromStart ? (look_.completed ? QStringLiteral("Not done") : QStringLiteral("Done"))
                                       : (look_.completed ? QStringLiteral("Delete") : QStringLiteral("Snooze"));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(still, kRadius, kRadius);
        QFont font = style.subtitle;
        font.setWeight(QFont::ExtraBold);
        p.setFont(font);
        p.setPen(Qt::white);
        const QRect iconBox = fromStart ? QRect(still.left() + 18, still.center().y() - 10, 20, 20)
                                        : QRect(still.right() - 38, still.center().y() - 10, 20, 20);
        ui::paintControlIcon(p, icon, iconBox, Qt::white);
        const QRect label = fromStart ? QRect(iconBox.right() + 8, still.top(), 120, still.height())
                                      : QRect(iconBox.left() - 128, still.top(), 120, still.height());
        p.drawText(label, Qt::AlignVCenter | (fromStart ? Qt::AlignLeft : Qt::AlignRight), text);
    }
    const QRect card = cardRect();
    CardShadow::paint(p, card, kRadius, devicePixelRatioF());
    // The tile draws its own focus outline, since a plain QWidget shows nothing when the keyboard
    // reaches it.
    p.setPen(hasFocus() ? QPen(style.theme.scheme.primary, 1.5) : Qt::NoPen);
    p.setBrush(style.theme.scheme.surface);
    p.drawRoundedRect(card, kRadius, kRadius);

    const int left = card.left() + kTextLeft;
    QFont title = style.title;
    // The strike goes on a copy, because the style's font is shared by the other tiles.
    title.setStrikeOut(look_.completed);
    p.setFont(title);
    p.setPen(look_.completed ? style.theme.scheme.outline : style.theme.scheme.onSurface);
    const QFontMetrics titleMetrics(title);
    int y = card.top() + kPadding;
    for (const QString& line : g.titleLines) {
        p.drawText(QPoint(left, y + titleMetrics.ascent()), line);
        y += titleMetrics.lineSpacing();
    }
    p.setFont(style.subtitle);
    p.setPen(style.theme.scheme.onSurfaceVariant);
    // geometry() knows nothing of the card's position, so its rectangles are moved to the text's
    // left edge and the card's top, swipe included.
    const QRect sub = g.subtitle.translated(left, card.top());
    p.drawText(sub, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(style.subtitle).elidedText(look_.subtitle, Qt::ElideRight, sub.width() + 1));
    p.setFont(style.badge);
    for (qsizetype i = 0; i < look_.badges.size() && i < g.badges.size(); ++i) {
        const QColor colour = style.badgeColour(look_.badges[i]);
        const QRect box = g.badges[i].translated(left, card.top());
        p.setPen(Qt::NoPen);
        p.setBrush(faded(colour, 0.15));
        p.drawRoundedRect(box, 8, 8);
        p.setPen(colour);
        p.drawText(box, Qt::AlignCenter, badgeText(look_.badges[i]));
    }
    if (context_.platform() == ScreenPlatform::touch) {
        ui::paintControlIcon(p, QStringLiteral("chevron"), QRectF(card.right() - 30, card.center().y() - 9, 18, 18),
                             style.theme.scheme.outline);
    }
}

void ReminderTile::enterEvent(QEnterEvent*) {
    if (context_.platform() == ScreenPlatform::pointer) setHovered(true);
}

void ReminderTile::leaveEvent(QEvent*) {
    if (context_.platform() == ScreenPlatform::pointer) setHovered(false);
}

// Only pointer platforms get here, so on touch the buttons are never made.
void ReminderTile::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    if (hovered_) ensureHoverButtons();
    // One test serves for both buttons, as ensureHoverButtons() makes them together.
    if (!snoozeButton_) return;
    snoozeButton_->setVisible(hovered_ && !look_.completed);
    deleteButton_->setVisible(hovered_);
}

// Made on the first hover: most tiles are never pointed at.
void ReminderTile::ensureHoverButtons() {
    if (snoozeButton_) return;
    const TileStyle& style = context_.style();
    const QString look = QStringLiteral(
        "QToolButton { border: none; border-radius: 18px; background: transparent; }"
        "QToolButton:hover { background: %1; } QToolButton::menu-indicator { image: none; width: 0; }"
        "QToolButton:focus { border: 2px solid %2; }");
    snoozeButton_ = new QToolButton(this);
    snoozeButton_->setObjectName(QStringLiteral("snooze"));
    snoozeButton_->setToolTip(QStringLiteral("Snooze"));
    snoozeButton_->setAccessibleName(QStringLiteral("Snooze"));
    snoozeButton_->setIcon(ui::controlIcon(QStringLiteral("snooze"), style.theme.scheme.onSurfaceVariant));
    // A click opens the menu at once; the button has no action of its own.
    snoozeButton_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(snoozeButton_);
    menu->setObjectName(QStringLiteral("snooze-menu"));
    for (const int m : {5, 10, 30}) {
        menu->addAction(QStringLiteral("Snooze %1 min").arg(m), this, [this, m] { snooze(minutes(m)); });
    }
    snoozeButton_->setMenu(menu);
    deleteButton_ = new QToolButton(this);
    deleteButton_->setObjectName(QStringLiteral("delete"));
    deleteButton_->setToolTip(QStringLiteral("Delete"));
    deleteButton_->setAccessibleName(QStringLiteral("Delete"));
    deleteButton_->setIcon(ui::controlIcon(QStringLiteral("delete"), style.theme.scheme.onSurfaceVariant));
    connect(deleteButton_, &QToolButton::clicked, this, &ReminderTile::remove);
    for (QToolButton* button : {snoozeButton_, deleteButton_}) {
        button->setFixedSize(kButton, kButton);
        button->setIconSize(QSize(20, 20));
        button->setCursor(Qt::PointingHandCursor);
        // The colours are written with their alpha, so the hover background stays a 12% tint of
        // the primary colour.
        button->setStyleSheet(look.arg(faded(style.theme.scheme.primary, 0.12).name(QColor::HexArgb),
                                       style.theme.scheme.primary.name(QColor::HexArgb)));
        button->hide();
    }
    // The tile has had its resize event by now, so the new buttons would otherwise stay in its top
    // left corner.
    placeChildren();
}

void ReminderTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    pressAt_ = event->position().toPoint();
    swiping_ = false;
    // Cleared at each press; it stays set after the sheet opens so that the release ending the
    // long press does not also open the editor.
    longPressed_ = false;
    if (context_.platform() == ScreenPlatform::touch) {
        // Made at the first press on a touch screen and started again by later ones.
        if (!longPress_) {
            longPress_ = new QTimer(this);
            longPress_->setSingleShot(true);
            longPress_->setInterval(kLongPressMs);
            connect(longPress_, &QTimer::timeout, this, [this] {
                longPressed_ = true;
                openSheet();
            });
        }
        longPress_->start();
    }
}

void ReminderTile::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || context_.platform() != ScreenPlatform::touch || longPressed_) return;
    const int dx = event->position().toPoint().x() - pressAt_.x();
    // The threshold counts only until a swipe has begun. After that the card follows the finger
    // back to its start as well, and letting go there does nothing.
    if (!swiping_ && std::abs(dx) < kSwipeStart) return;
    swiping_ = true;
    // A press that became a swipe must not open the sheet halfway. The timer exists here, since a
    // press on touch makes it.
    longPress_->stop();
    offset_ = std::clamp(dx, -width(), width());
    placeChildren();
    update();
}

void ReminderTile::mouseReleaseEvent(QMouseEvent* event) {
    // A press that setReminder() called off also ends here, so letting go after such a change
    // neither swipes nor opens the editor.
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    if (longPress_) longPress_->stop();
    if (swiping_) {
        // Kept before the offset is reset, because the distance and its sign decide below what the
        // swipe does.
        const int moved = offset_;
        swiping_ = false;
        // The card springs back; the list follows the store.
        offset_ = 0;
        placeChildren();
        update();
        // A third of the width is enough, and never more than 120: a tile 400 wide needs 120 (a
        // third is 133), one 300 wide needs 100.
        if (std::abs(moved) >= std::min(120, width() / 3)) swipe(moved > 0 ? Edge::start : Edge::end);
        return;
    }
    // Sliding off the tile before letting go cancels the tap.
    if (longPressed_ || !rect().contains(event->position().toPoint())) return;
    tap();
}

void ReminderTile::contextMenuEvent(QContextMenuEvent* event) {
    openContextMenu(event->globalPos());
}

void ReminderTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        tap();
        return;
    }
    if (event->key() == Qt::Key_Menu) {
        // The keyboard has no pointer position to offer, so the menu opens at the middle of the
        // tile.
        openContextMenu(mapToGlobal(rect().center()));
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReminderTile::tap() {
    context_.openEditor(reminder_);
}

// Also what the check button and the start swipe call. It works both ways: an open reminder is
// marked done, a completed one opened again.
void ReminderTile::complete() {
    context_.actions().complete(this, reminder_);
}

void ReminderTile::snooze(Microseconds duration) {
    context_.actions().snooze(this, reminder_.id(), duration);
}

void ReminderTile::remove() {
    context_.actions().remove(this, reminder_);
}

// The sheet answers with nothing when no choice was made, with zero for delete, and otherwise with
// the time to snooze. The tile may be gone by then, hence the guarded pointer.
void ReminderTile::openSheet() {
    SnoozeSheet::open(window(), reminder_.title(), context_.style().theme, ReminderHost::embeddedIn(this),
                      [self = QPointer(this)](std::optional<Microseconds> choice) {
                          if (!choice || !self) return;
                          if (*choice == Microseconds{0})
                              self->remove();
                          else
                              self->snooze(*choice);
                      });
}

QMenu* ReminderTile::openContextMenu(QPoint globalPos) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("tile-menu"));
    // Each opening makes a new menu, which would otherwise pile up as children of the tile until
    // it is deleted.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Rows 48 high: easy to hit.
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 28px; padding: 10px 28px 10px 20px; }"));
    const QPointer<ReminderTile> self(this);
    // Entries belong to the menu and reach the tile through a guarded pointer, so they act on the
    // reminder it holds when chosen, not on the one held when the menu opened.
    const auto entry = [menu, self](const QString& text, std::function<void(ReminderTile&)> run) {
        menu->addAction(text, menu, [self, run = std::move(run)] {
            if (self) run(*self);
        });
    };
    const bool open = !reminder_.isCompleted();
    entry(open ? QStringLiteral("Mark done") : QStringLiteral("Mark not done"), [](ReminderTile& t) { t.complete(); });
    if (open) {
        for (const int m : {5, 10, 30})
            entry(QStringLiteral("Snooze %1 min").arg(m), [m](ReminderTile& t) { t.snooze(minutes(m)); });
        entry(QStringLiteral("Snooze…"), [](ReminderTile& t) {
            // The dialog outlasts the menu entry that opened it, so its answer needs a guard of
            // its own; no duration means it was dismissed.
            CustomSnoozeDialog::open(t.window(), t.context_.style().theme,
                                     [self = QPointer(&t)](std::optional<Microseconds> duration) {
                                         if (duration && self) self->snooze(*duration);
                                     });
        });
    }
    entry(QStringLiteral("Edit"), [](ReminderTile& t) { t.tap(); });
    entry(QStringLiteral("Delete"), [](ReminderTile& t) { t.remove(); });
    // Returns at once, without waiting for a choice. The menu handed back deletes itself on
    // closing, so callers must not keep the bare pointer.
    menu->popup(globalPos);
    return menu;
}

// Takes the tile out of use in place of a direct delete, which could destroy it while one of its
// own event handlers is still running. The search for menus is recursive and so also finds the one
// under the snooze button.
void ReminderTile::retire() {
    hide();
    // Menus are windows of their own: hiding the tile leaves them open.
    for (QMenu* menu : findChildren<QMenu*>()) menu->close();
    deleteLater();
}

// A swipe from the start toggles completion. One from the end deletes a completed reminder but
// opens the sheet for an open one, so an open reminder is not deleted by a swipe alone.
void ReminderTile::swipe(Edge from) {
    if (context_.platform() != ScreenPlatform::touch) return;
    if (from == Edge::start) {
        complete();
    } else if (reminder_.isCompleted()) {
        remove();
    } else {
        openSheet();
    }
}

}  // namespace zivo::reminders
