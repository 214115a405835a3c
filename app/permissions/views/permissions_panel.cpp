/*
 * Draws the checklist from the gate's current state and sends the user's clicks back to it.
 * Nothing is updated in place: a change signal or a new palette throws the content away and builds
 * it again, so what is shown follows from the snapshot, the flags and the busy state at that
 * moment. The row and heading functions decide texts and actions; the code here only turns those
 * decisions into widgets. Gate actions that take time run in the background, and their result
 * comes back as another change signal.
 */
#include "app/permissions/views/permissions_panel.h"

#include "app/base/background_task.h"
#include "app/permissions/permission_gate.h"
#include "app/permissions/permission_rows.h"
#include "app/ui/button.h"
#include "app/ui/fonts.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/section_card.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/zivo_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zivo::permissions {

namespace {

namespace glyph = ui::glyph;

// The return after the switch covers a value outside the enum, so the function has a result on
// every path.
char16_t glyphOf(ZivoPermission permission) {
    switch (permission) {
        case ZivoPermission::microphone:
            return glyph::kMic;
        case ZivoPermission::speech:
            return glyph::kRecordVoiceOver;
        case ZivoPermission::accessibility:
            return glyph::kAccessibility;
        case ZivoPermission::notifications:
            return glyph::kBell;
        case ZivoPermission::automation:
            return glyph::kRobot;
        case ZivoPermission::mail:
            return glyph::kMail;
    }
    return glyph::kCheck;
}

// Looked up at each use and not kept, so painting and rebuilding follow the theme of the moment.
ui::GlassColours coloursOf(const QWidget* widget) {
    return ui::zivoTheme(widget).glass;
}

// An underlined text link in the primary colour.
QPushButton* linkButton(const QString& key, const QString& text, QColor colour, QWidget* parent) {
    auto* link = ui::button(text, {.kind = ui::ButtonKind::text, .textIsName = true}, parent);
    link->setObjectName(key);
    link->setStyleSheet(QStringLiteral("QPushButton { min-height: 0; padding: 0; text-decoration: underline; "
                                       "font-size: 12px; color: %1; text-align: left; }")
                            .arg(colour.name()));
    return link;
}

}  // namespace

// The gate is held by reference and must outlive the panel. Both callbacks are called without a
// check, so an empty one would throw when its button is clicked.
PermissionsPanel::PermissionsPanel(PermissionGate& gate, std::function<void()> done, std::function<void()> skip,
                                   QWidget* parent)
    : QWidget(parent), gate_(gate), done_(std::move(done)), skip_(std::move(skip)) {
    setObjectName(QStringLiteral("permissions-panel"));
    setAccessibleName(QStringLiteral("Permissions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 10);
    // With the panel as context, Qt drops the connection when the panel is destroyed, so no late
    // signal reaches `rebuild`.
    QObject::connect(&gate_, &PermissionGate::changed, this, [this] { rebuild(); });
    // Builds the first content from what the gate already knows, without waiting for a change.
    rebuild();
}

void PermissionsPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor surface = coloursOf(this).surface;
    surface.setAlphaF(0.72f);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    painter.fillPath(card, surface);
}

void PermissionsPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Labels, icons and style sheets get their colours when they are built, so a repaint alone
    // would leave them in the old theme.
    if (event->type() == QEvent::PaletteChange) rebuild();
}

void PermissionsPanel::rebuild() {
    if (content_) {
        // Out of the tree at once, so nothing finds the old controls.
        content_->hide();
        content_->setParent(nullptr);
        // Deletion waits for the event loop because a rebuild may start inside the click of a
        // button in this very content, and that button must survive until its signal returns.
        // Without a parent nothing else would free it.
        content_->deleteLater();
    }
    const ui::GlassColours c = coloursOf(this);
    const auto& snapshot = gate_.currentSnapshot();
    const PanelHeading heading = panelHeading(snapshot);
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* title = ui::label(heading.title, {.pixelSize = 19, .weight = 800, .rounded = true}, content_);
    title->setObjectName(QStringLiteral("permissions-title"));
    column->addWidget(title);
    // The subtitle and the move banner share one place, and the heading chooses: no subtitle means
    // Zivo runs from the wrong place.
    if (heading.subtitle) {
        auto* subtitle =
            ui::label(*heading.subtitle, {.pixelSize = 13, .colour = c.onSurfaceVariant, .rounded = true}, content_);
        subtitle->setObjectName(QStringLiteral("permissions-subtitle"));
        column->addWidget(subtitle);
    } else {
        auto* banner = new QWidget(content_);
        banner->setObjectName(QStringLiteral("permissions-move-banner"));
        QColor fill = c.tertiary;
        // The theme colour's own alpha is replaced by the product, about 0.245.
        fill.setAlphaF(0.7f * 0.35f);
        ui::setCardFill(banner, fill.name(QColor::HexArgb), 14);
        auto* row = new QHBoxLayout(banner);
        row->setContentsMargins(12, 10, 12, 10);
        row->addWidget(ui::glyphLabel(glyph::kMoveFile, {.size = 20, .colour = c.tertiary, .picture = true}, banner));
        auto* text = ui::label(moveBannerText(gate_.moveError()),
                               {.pixelSize = 13, .weight = QFont::DemiBold, .rounded = true}, banner);
        text->setObjectName(QStringLiteral("permissions-move-text"));
        row->addWidget(text, 1);
        auto* move = ui::button(QStringLiteral("Move to Applications"),
                                {.kind = ui::ButtonKind::filled, .textIsName = true}, banner);
        move->setObjectName(QStringLiteral("permissions-move"));
        // Read once here; the button comes back to life through the rebuild that follows the
        // gate's change signal.
        move->setEnabled(!gate_.busy());
        QObject::connect(move, &QPushButton::clicked, this, [this] {
            runInBackground(gate_.moveToApplications(), QStringLiteral("move to Applications"));
        });
        row->addWidget(move);
        column->addWidget(banner);
    }

    // Made without a parent, because `setWidget` below hands it over to the scroll area.
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(6);
    // `rowWidget` dereferences the snapshot, so before the first reading the list must stay empty.
    if (snapshot) {
        const auto permissions = gate_.rows();
        for (int i = 0; i < int(permissions.size()); ++i) rows->addWidget(rowWidget(i));
    }
    // Takes up the spare height, so a few rows stay at the top and do not spread over the list.
    rows->addStretch(1);
    auto* scroll = new QScrollArea(content_);
    scroll->setObjectName(QStringLiteral("permissions-list"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the list take the viewport's width, which matters because the horizontal scroll bar is
    // off and wider content could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* bar = new QHBoxLayout;
    auto* back = ui::button(QStringLiteral("Back"), {.kind = ui::ButtonKind::text, .textIsName = true}, content_);
    back->setObjectName(QStringLiteral("permissions-skip"));
    back->setIcon(ui::glyphIcon(ui::materialIconFamily(), glyph::kArrowBack, c.primary));
    QObject::connect(back, &QPushButton::clicked, this, [this] { skip_(); });
    bar->addWidget(back);
    // Once everything is granted there is nothing left to ask for again, so the note goes.
    if (!heading.allSet) {
        auto* note = ui::label(QStringLiteral("Zivo asks again when something changes."),
                               {.pixelSize = 11, .colour = c.onSurfaceVariant, .rounded = true}, content_);
        note->setObjectName(QStringLiteral("permissions-note"));
        note->setWordWrap(false);
        bar->addWidget(note);
    }
    bar->addStretch(1);
    auto* done = ui::button(QStringLiteral("Done"), {.kind = ui::ButtonKind::filled, .textIsName = true}, content_);
    done->setObjectName(QStringLiteral("permissions-continue"));
    done->setIcon(ui::glyphIcon(ui::materialIconFamily(), glyph::kCheck, Qt::white));
    // Done leaves as finished only when everything was granted at the time of this build;
    // otherwise it does the same as Back. `allSet` is copied because the heading is gone by the
    // time of the click.
    QObject::connect(done, &QPushButton::clicked, this,
                     [this, allSet = heading.allSet] { allSet ? done_() : skip_(); });
    bar->addWidget(done);
    column->addLayout(bar);

    layout()->addWidget(content_);
}

// Needs a reading and an index below the size of the gate's rows; `rebuild` sees to both. The
// returned widget has no parent until the caller's layout takes it in.
QWidget* PermissionsPanel::rowWidget(int index) {
    const ui::GlassColours c = coloursOf(this);
    const ZivoPermission permission = gate_.rows()[std::size_t(index)];
    const PermissionRow row =
        permissionRow(permission, *gate_.currentSnapshot(),
                      RowFlags{gate_.alreadyOnTapped(), gate_.repaired(), gate_.showAccessibilityHelp()});
    // Goes into the object names, so each row's parts can be told apart by permission.
    const QString name = kZivoPermissionNames.name(permission);

    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("permission-row-") + name);
    widget->setAccessibleName(row.title);
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(10);
    line->addWidget(ui::glyphLabel(glyphOf(permission), {.size = 22, .colour = c.primary, .picture = true}, widget), 0,
                    Qt::AlignTop);

    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* title = ui::label(row.title, {.pixelSize = 14, .weight = QFont::Bold, .rounded = true}, widget);
    title->setObjectName(QStringLiteral("permission-title-") + name);
    words->addWidget(title);
    // A granted row has no text, and skipping the label avoids an empty line under its title.
    if (!row.text.isEmpty()) {
        auto* text =
            row.helpText
                ? ui::label(row.text,
                            {.pixelSize = 12, .weight = QFont::DemiBold, .colour = c.primary, .rounded = true}, widget)
                : ui::label(row.text, {.pixelSize = 12, .colour = c.onSurfaceVariant, .rounded = true}, widget);
        // The permission's name is appended to the second literal only, since + binds tighter than
        // the conditional. The help text keeps one fixed name.
        text->setObjectName(row.helpText ? QStringLiteral("accessibility-repair")
                                         : QStringLiteral("permission-text-") + name);
        words->addWidget(text);
    }
    if (row.link == RowLink::alreadyOn) {
        auto* link = linkButton(QStringLiteral("permission-already-on"), QStringLiteral("Already on? Tap here."),
                                c.primary, widget);
        QObject::connect(link, &QPushButton::clicked, this, [this] { gate_.alreadyOn(); });
        words->addWidget(link, 0, Qt::AlignLeft);
    } else if (row.link == RowLink::stillOffRestart) {
        auto* link = linkButton(QStringLiteral("accessibility-restart"), QStringLiteral("Still off? Restart Zivo"),
                                c.primary, widget);
        // A restart is a gate action like the cell buttons, so it is blocked while another one
        // runs.
        link->setEnabled(!gate_.busy());
        QObject::connect(link, &QPushButton::clicked, this,
                         [this] { runInBackground(gate_.restart(), QStringLiteral("restart")); });
        words->addWidget(link, 0, Qt::AlignLeft);
    }
    line->addLayout(words, 1);

    auto* cell = new QWidget(widget);
    // The same height for a label, a tick or a button, so a row's cell keeps its size when its
    // action changes.
    cell->setFixedHeight(34);
    auto* cellRow = new QHBoxLayout(cell);
    cellRow->setContentsMargins(0, 0, 0, 0);
    if (row.action == RowAction::unavailable) {
        auto* none = ui::label(
            QStringLiteral("Not found"),
            {.pixelSize = 12, .weight = QFont::DemiBold, .colour = c.onSurfaceVariant, .rounded = true}, cell);
        none->setObjectName(rowKey(row));
        cellRow->addWidget(none);
    } else if (row.action == RowAction::granted) {
        auto* ok =
            ui::glyphLabel(glyph::kCheckCircle,
                           {.size = 24, .colour = QColor::fromRgba(ui::colour::kBrandEnd), .picture = true}, cell);
        ok->setObjectName(rowKey(row));
        // The tick is a picture only; the name gives a screen reader the word for it.
        ok->setAccessibleName(QStringLiteral("Allowed"));
        cellRow->addWidget(ok);
    } else {
        // Restart and repair stand out as filled buttons, while allow and opening the settings
        // stay tonal. Their icons below are white to show on the fill.
        const bool filled = row.action == RowAction::restart || row.action == RowAction::repair;
        auto* button = ui::button(
            row.button, {.kind = filled ? ui::ButtonKind::filled : ui::ButtonKind::tonal, .textIsName = true}, cell);
        button->setObjectName(rowKey(row));
        button->setStyleSheet(
            QStringLiteral("QPushButton { min-height: 32px; max-height: 32px; padding: 0 12px; "
                           "border-radius: 16px; font-size: 12px; }"));
        if (row.action == RowAction::restart) {
            button->setIcon(ui::glyphIcon(ui::materialIconFamily(), glyph::kRestart, Qt::white, 16));
        } else if (row.action == RowAction::repair) {
            button->setIcon(ui::glyphIcon(ui::materialIconFamily(), glyph::kWrench, Qt::white, 16));
        }
        button->setEnabled(!gate_.busy());
        // The action and the permission are copied, because the row they come from ends with this
        // method. The click therefore does what the button's label said, even if the gate has a
        // newer reading by then.
        QObject::connect(button, &QPushButton::clicked, this, [this, action = row.action, permission] {
            switch (action) {
                case RowAction::allow:
                    runInBackground(gate_.allow(permission), QStringLiteral("allow"));
                    break;
                case RowAction::openSettings:
                    runInBackground(gate_.openSettings(permission), QStringLiteral("open settings"));
                    break;
                case RowAction::restart:
                    runInBackground(gate_.restart(), QStringLiteral("restart"));
                    break;
                case RowAction::repair:
                    runInBackground(gate_.repairAccessibility(), QStringLiteral("repair keyboard control"));
                    break;
                // These two got a label or a tick above and have no button; they are listed so
                // that the switch names every action.
                case RowAction::granted:
                case RowAction::unavailable:
                    break;
            }
        });
        cellRow->addWidget(button);
    }
    line->addWidget(cell, 0, Qt::AlignTop);
    return widget;
}

}  // namespace zivo::permissions
