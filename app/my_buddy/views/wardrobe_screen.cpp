/*
 * Lets the user try on outfits and store the chosen one. Clicks on looks and chips change only
 * choice_, and refresh then brings the cards, chips, button and preview in line with it; nothing
 * reaches the settings until save. arrange picks one of four layouts from the width and from
 * whether the screen is embedded, and moves the same long-lived widgets into a new frame.
 * buildList recreates the contents of the list and leaves the chips without text, so a refresh has
 * to follow it.
 */
#include "app/my_buddy/views/wardrobe_screen.h"

#include "app/base/background_task.h"
#include "app/buddy/model/settings_look.h"
#include "app/buddy_stage/views/wardrobe_preview.h"
#include "app/my_buddy/views/preset_card.h"
#include "app/my_buddy/views/screen_parts.h"
#include "app/reminders/views/reminder_host.h"
#include "app/reminders/widgets/gradient_button.h"
#include "app/ui/chip.h"
#include "app/ui/fonts.h"
#include "app/ui/label.h"
#include "app/ui/message_area.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/section_card.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zivo::my_buddy {

using buddy::MascotAccessory;
using buddy::MascotHat;
using buddy::MascotTop;

namespace {

// The width the preview card takes for a height.
constexpr double kPreviewAspect = 0.9;

// Takes a widget out of the arrangement it is in without deleting it.
void lift(QWidget* widget, QWidget* holder) {
    widget->hide();
    // The new parent takes the widget out of its old layout, so deleting the old frame no longer
    // deletes it. It stays hidden until shown again.
    widget->setParent(holder);
}

}  // namespace

// choice_ and character_ read services_, not the moved-from parameter, so services_ must be
// declared ahead of them in the class.
WardrobeScreen::WardrobeScreen(BuddyScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      choice_(WardrobeChoice::start(services_.settings.value(), services_.clock.now())),
      character_(buddy::characterFor(services_.settings.value())) {
    setObjectName(QStringLiteral("wardrobe-screen"));
    setPalette(services_.theme.pagePalette());
    setAutoFillBackground(true);
    setStyleSheet(screenStyleSheet(services_.theme));

    appBar_ = new QWidget(this);
    appBar_->setObjectName(QStringLiteral("wardrobe-app-bar"));
    auto* bar = new QHBoxLayout(appBar_);
    bar->setContentsMargins(8, 8, 16, 0);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("wardrobe-back"));
    back->setText(QStringLiteral("←"));
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, &WardrobeScreen::closeRequested);
    bar->addWidget(back);
    bar->addWidget(ui::label(QStringLiteral("Wardrobe"), {.pixelSize = 20, .weight = QFont::ExtraBold}), 1);
    // An empty holder that stays for the life of the screen, while the preview inside it is
    // deleted and made anew.
    previewSlot_ = new QWidget(this);
    previewSlot_->setObjectName(QStringLiteral("wardrobe-preview-slot"));
    piecesLine_ = mutedLabel(QString(), services_.theme);
    piecesLine_->setParent(this);
    piecesLine_->setObjectName(QStringLiteral("wardrobe-pieces"));
    list_ = new QScrollArea(this);
    list_->setObjectName(QStringLiteral("wardrobe-list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    buildList();
    listener_ = services_.settings.listenable().addListener([this](const BuddySettings& settings) {
        // What is being tried on stays; the character and the locks follow.
        const buddy::MascotCharacter character = buddy::characterFor(settings);
        // The preset cards are given the character when built, and the tops section depends on it,
        // so a new character needs a new list. Other changes need only the refresh.
        if (character != character_) {
            character_ = character;
            buildList();
        }
        refresh();
    });
    // There is no button or preview yet; refresh skips both until arrange has run.
    refresh();
}

WardrobeScreen::~WardrobeScreen() {
    // The listener captures this, so it must not outlive the screen.
    services_.settings.listenable().removeListener(listener_);
}

void WardrobeScreen::buildList() {
    // The place in the list is remembered here and put back at the end, so a rebuild does not jump
    // to the top.
    const int scrolled = list_->verticalScrollBar() ? list_->verticalScrollBar()->value() : 0;
    // These hold pointers into the old body, which is deleted further down.
    cards_.clear();
    hats_.clear();
    tops_.clear();
    accessories_.clear();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("wardrobe-body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 8, 12, 16);
    column->setSpacing(12);
    const bool compact = reminders::ReminderHost::embeddedIn(this);

    // The looks run in one row that scrolls sideways.
    auto* looks = new QWidget;
    looks->setObjectName(QStringLiteral("looks-row"));
    auto* looksFlow = new QHBoxLayout(looks);
    looksFlow->setContentsMargins(0, 0, 0, 0);
    looksFlow->setSpacing(8);
    for (const WardrobeLook& look : wardrobeLooks()) {
        auto* card =
            new PresetCard(services_.mascot,
                           {.title = look.title, .outfit = look.outfit, .character = character_, .compact = compact});
        card->setObjectName(QStringLiteral("preset-") + look.key);
        // The look is copied into the handler. The handler must not call buildList, which would
        // delete the card being clicked.
        connect(card, &QAbstractButton::clicked, this, [this, look] {
            choice_.chooseLook(look);
            refresh();
        });
        looksFlow->addWidget(card);
        cards_.append(card);
    }
    looksFlow->addStretch(1);
    auto* strip = new QScrollArea;
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidget(looks);
    strip->viewport()->setAutoFillBackground(false);
    // Room for the scroll bar is added to the cards' height, whether the bar shows or not, so it
    // does not cover them: cards of 150 and a bar of 14 give 164.
    strip->setFixedHeight(looks->sizeHint().height() + strip->horizontalScrollBar()->sizeHint().height());
    const auto section = [&](const QString& name, const QString& title, char16_t icon, QWidget* content) {
        // The section's name addresses its pieces ("hats/item-party").
        content->setObjectName(name);
        auto* card = new ui::SectionCard(
            title, ui::glyphIcon(ui::materialIconFamily(), icon, services_.theme.scheme.primary, 20), nullptr,
            {content});
        card->setFill(services_.theme.scheme.surface);
        column->addWidget(card);
    };
    section(QStringLiteral("looks"), QStringLiteral("Looks"), ui::glyph::kStyle, strip);

    // Makes one wrapping box of chips for a list of pieces and files each chip under its piece's
    // name, by which refresh finds it again. Names must differ within a list, since a repeated one
    // would replace the earlier chip in the map and leave that chip without updates.
    const auto chips = [this](auto all, auto nameOf, QMap<QString, QPushButton*>& into, auto choose) {
        auto* box = new QWidget;
        auto* flow = new ui::WrapLayout(box, 8);
        for (const auto piece : all) {
            const QString name = nameOf(piece);
            // Text, lock and checked state are left to refresh.
            QPushButton* chip =
                ui::chip(QString(), {.name = QStringLiteral("item-") + name, .pointingHand = true}, box);
            connect(chip, &QPushButton::clicked, this, [this, piece, choose] {
                choose(choice_, piece);
                refresh();
            });
            flow->addWidget(chip);
            into.insert(name, chip);
        }
        return box;
    };
    section(QStringLiteral("hats"), QStringLiteral("Hats"), ui::glyph::kCap,
            chips(buddy::kAllMascotHats, &buddy::mascotHatName, hats_,
                  [](WardrobeChoice& c, MascotHat h) { c.setHat(h); }));
    // The boy gets a line of text in place of chips. tops_ then stays empty, and refresh has no
    // tops to go through.
    if (character_ == buddy::MascotCharacter::boy) {
        QLabel* fixed = mutedLabel(QStringLiteral("Hoodie stays on for this buddy"), services_.theme);
        fixed->setObjectName(QStringLiteral("tops-fixed"));
        auto* box = new QWidget;
        auto* holds = new QVBoxLayout(box);
        holds->setContentsMargins(0, 0, 0, 0);
        holds->addWidget(fixed);
        section(QStringLiteral("tops"), QStringLiteral("Tops"), ui::glyph::kCheckroom, box);
    } else {
        section(QStringLiteral("tops"), QStringLiteral("Tops"), ui::glyph::kCheckroom,
                chips(buddy::kAllMascotTops, &buddy::mascotTopName, tops_,
                      [](WardrobeChoice& c, MascotTop t) { c.setTop(t); }));
    }
    section(QStringLiteral("accessories"), QStringLiteral("Accessories"), ui::glyph::kAutoAwesome,
            chips(buddy::kAllMascotAccessories, &buddy::mascotAccessoryName, accessories_,
                  [](WardrobeChoice& c, MascotAccessory a) { c.setAccessory(a); }));
    column->addStretch(1);
    // takeWidget hands the old body over to the caller, who must delete it. On the first build it
    // gives null, which delete accepts.
    delete list_->takeWidget();
    list_->setWidget(body);
    list_->verticalScrollBar()->setValue(scrolled);
}

void WardrobeScreen::refresh() {
    // Read once, so that all locks in this pass are judged at the same moment.
    const LocalDateTime now = services_.clock.now();
    const BuddySettings& settings = services_.settings.value();
    const buddy::Birthday birthday = settings.birthday();
    const QList<WardrobeLook>& looks = wardrobeLooks();
    // Cards and looks are paired by index, which holds because buildList adds the cards in the
    // order of wardrobeLooks.
    for (int i = 0; i < cards_.size() && i < looks.size(); ++i)
        cards_[i]->setState(choice_.selects(looks[i]), lockForLook(looks[i], now, birthday));

    const buddy::Outfit& outfit = choice_.outfit();
    const QIcon padlock =
        ui::glyphIcon(ui::materialIconFamily(), ui::glyph::kLock, services_.theme.scheme.onSurfaceVariant, 16);
    const auto showChips = [&](const QMap<QString, QPushButton*>& chips, const QString& current, auto labelOf) {
        for (auto it = chips.begin(); it != chips.end(); ++it) {
            // An empty result means the piece is free; otherwise it holds the text shown as the
            // tooltip.
            const auto lock = lockFor(it.key(), now, birthday);
            QPushButton* chip = it.value();
            const QString text = chipText(labelOf(it.key()), lock);
            // Qt takes a single & in a button's text as a shortcut mark, so "A & B" is set as "A
            // && B". The accessible name keeps the plain text.
            chip->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
            chip->setAccessibleName(text);
            chip->setIcon(lock ? padlock : QIcon());
            chip->setToolTip(lock.value_or(QString()));
            chip->setEnabled(!lock);
            // Set from the outfit, not from the click, so pressing the worn piece again cannot
            // leave it unchecked while it is still worn. setChecked does not emit clicked, so the
            // handlers do not run again.
            chip->setChecked(it.key() == current);
        }
    };
    // The keys were made by mascotHatName, so mascotHatFromName must know each of them. The same
    // goes for tops and accessories below.
    showChips(hats_, buddy::mascotHatName(outfit.hat()),
              [](const QString& n) { return buddy::label(*buddy::mascotHatFromName(n)); });
    showChips(tops_, buddy::mascotTopName(outfit.top()),
              [](const QString& n) { return buddy::label(*buddy::mascotTopFromName(n)); });
    showChips(accessories_, buddy::mascotAccessoryName(outfit.accessory()),
              [](const QString& n) { return buddy::label(*buddy::mascotAccessoryFromName(n)); });

    piecesLine_->setText(buddy::label(outfit.hat()) + QStringLiteral(" · ") + buddy::label(outfit.top()) +
                         QStringLiteral(" · ") + buddy::label(outfit.accessory()));
    if (wear_) {
        // While a piece is locked or a save is running, the button is given an empty action.
        const bool wearable = buddy::Wardrobe::isOutfitUnlocked(outfit, now, birthday) && !saving_;
        wear_->setAction(wearable ? std::function<void()>([this] { save(); }) : std::function<void()>());
    }
    // Before the first arrange the size is zero and nothing is placed.
    placePreview(previewSize_);
}

void WardrobeScreen::placePreview(double size) {
    if (size <= 0) return;
    const auto* current = preview_.data();
    // Keeps the present preview when size, outfit and character are unchanged, so a refresh for
    // other reasons does not start it afresh.
    if (current && previewSize_ == size && current->view().settings().outfit == choice_.outfit() &&
        current->view().settings().character == character_)
        return;
    previewSize_ = size;
    delete preview_;
    preview_ = new buddy_stage::WardrobePreview(
        services_.mascot,
        {.outfit = choice_.outfit(), .character = character_, .size = size, .state = buddy::MascotState::run},
        previewSlot_);
    preview_->setObjectName(QStringLiteral("wardrobe-preview"));
    // The preview is placed by hand, not by a layout, so the slot needs this minimum to make room
    // for it. A preview 216 wide in a slot of 300 starts at 42.
    previewSlot_->setMinimumSize(preview_->size());
    preview_->move((previewSlot_->width() - preview_->width()) / 2, 0);
    preview_->show();
}

void WardrobeScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first show or resize builds the arrangement; later ones return early unless the layout
    // or the preview size has changed.
    arrange(!arranged_);
}

void WardrobeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(false);
    // No layout manages the frame, so it must be fitted here even when arrange has returned early.
    if (frame_) frame_->setGeometry(rect());
    if (preview_) preview_->move((previewSlot_->width() - preview_->width()) / 2, 0);
}

// Works out the layout and the preview size, then rebuilds the frame if the layout is new or force
// is set. A change of size alone replaces just the preview.
void WardrobeScreen::arrange(bool force) {
    const bool hosted = reminders::ReminderHost::embeddedIn(this);
    const int w = width(), h = height();
    Layout layout;
    double size;
    if (!hosted) {
        layout = w >= 760 ? Layout::wide : Layout::narrow;
        // The app bar takes its share of the height first.
        size = layout == Layout::wide ? 240.0 : std::clamp(0.3 * (h - 48), 140.0, 240.0);
        // Keeps the preview within a narrow page. At 400 by 800 the height allows 0.3 * 752 =
        // 225.6 and the width 376 / 0.9 = 417, so the height decides.
        size = std::min(size, (w - 24) / kPreviewAspect);
    } else if (w >= 460) {
        layout = Layout::hostedWide;
        const double pane = std::clamp(0.4 * w, 170.0, 360.0);
        // The smaller of what height and pane allow: 600 by 500 gives a pane of 240, and the
        // lesser of 424 and 224 / 0.9 = 248.9 is the latter.
        size = std::min({double(h - 40 - 36), (pane - 16) / kPreviewAspect});
    } else {
        layout = Layout::hostedNarrow;
        // A small screen's short room keeps most of its height for the list.
        size = std::clamp(0.3 * h, h < 320 ? 64.0 : 96.0, 180.0);
    }
    // Whole sizes make the comparison below steady: page heights of 800 and 801 give 225.6 and
    // 225.9, both 225, and the preview is kept.
    size = std::floor(std::max(size, 60.0));
    if (!force && arranged_ && layout == layout_ && size == previewSize_) return;
    const bool rebuild = force || !arranged_ || layout != layout_;
    layout_ = layout;
    arranged_ = true;
    if (rebuild) {
        const bool compact = hosted;
        // These four outlive the frame, so they are taken out before it is deleted with its
        // children.
        for (QWidget* w2 : {static_cast<QWidget*>(appBar_), previewSlot_, static_cast<QWidget*>(piecesLine_),
                            static_cast<QWidget*>(list_)})
            lift(w2, this);
        // The button goes before the frame that holds it; the other way round, the frame would
        // delete it first.
        delete wear_;
        delete frame_;
        // Made without a parent, as the layout it is added to gives it one. It has no action until
        // the refresh at the end.
        wear_ = new reminders::GradientButton({.label = QStringLiteral("Wear this"),
                                               .icon = QStringLiteral("check"),
                                               .fullWidth = true,
                                               .compact = compact},
                                              nullptr);
        wear_->setObjectName(QStringLiteral("save-outfit"));
        if (hosted) wear_->setFixedHeight(40);
        frame_ = new QWidget(this);
        frame_->setObjectName(QStringLiteral("wardrobe-frame"));
        auto* outer = new QVBoxLayout(frame_);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(8);
        if (!hosted) outer->addWidget(appBar_);
        // Shared by the two wide layouts: the preview with the button beneath it, at a fixed
        // width. The 300 of the wide page holds the largest preview, 240 * 0.9 = 216, plus 16 of
        // margins.
        const auto previewColumn = [&](int width) {
            auto* pane = new QWidget;
            auto* column = new QVBoxLayout(pane);
            column->setContentsMargins(8, 8, 8, 8);
            column->addWidget(previewSlot_, 0, Qt::AlignHCenter);
            column->addWidget(wear_);
            column->addStretch(1);
            pane->setFixedWidth(width);
            return pane;
        };
        switch (layout) {
            case Layout::wide:
            case Layout::hostedWide: {
                auto* row = new QHBoxLayout;
                const int pane = layout == Layout::wide ? 300 : int(std::clamp(0.4 * width(), 170.0, 360.0));
                row->addWidget(previewColumn(pane));
                row->addWidget(list_, 1);
                outer->addLayout(row, 1);
                break;
            }
            case Layout::narrow:
                outer->addWidget(previewSlot_, 0, Qt::AlignHCenter);
                outer->addWidget(list_, 1);
                {
                    auto* bottom = new QHBoxLayout;
                    bottom->setContentsMargins(12, 0, 12, 12);
                    bottom->addWidget(wear_);
                    outer->addLayout(bottom);
                }
                break;
            case Layout::hostedNarrow: {
                auto* top = new QHBoxLayout;
                top->setContentsMargins(8, 8, 8, 0);
                top->addWidget(previewSlot_);
                auto* side = new QVBoxLayout;
                // At most three lines, so that a long outfit does not push the button below it
                // down.
                piecesLine_->setMaximumHeight(piecesLine_->fontMetrics().lineSpacing() * 3);
                side->addWidget(piecesLine_);
                side->addStretch(1);
                side->addWidget(wear_);
                top->addLayout(side, 1);
                outer->addLayout(top);
                outer->addWidget(list_, 1);
                break;
            }
        }
        // lift hid them explicitly, and a layout does not show a widget hidden that way.
        for (QWidget* shown : {static_cast<QWidget*>(previewSlot_), static_cast<QWidget*>(list_)}) shown->show();
        appBar_->setVisible(!hosted);
        // In the other layouts this line is in no layout at all and must stay hidden.
        piecesLine_->setVisible(layout == Layout::hostedNarrow);
        frame_->setGeometry(rect());
        frame_->show();
        // The preset cards are built compact or not by where the screen sits, so the list is made
        // again too.
        buildList();
    }
    delete preview_;
    previewSize_ = 0;
    // Has to come before refresh, which passes previewSize_ on and would place nothing while it is
    // zero.
    placePreview(size);
    refresh();
}

// saving_ bars a second save, and the refresh takes the button's action away until wear has
// finished. The outfit is handed over by value, so trying on something else meanwhile does not
// change what is stored.
void WardrobeScreen::save() {
    if (saving_) return;
    saving_ = true;
    refresh();
    runInBackground(wear(this, services_.settings, choice_.stored(), reminders::ReminderHost::embeddedIn(this)),
                    QStringLiteral("wear outfit"));
}

// The screen may be deleted while the write is awaited, so it is held by a QPointer and tested
// afterwards, and the body does not touch this. settings is a plain reference, so the store must
// outlive the write.
QCoro::Task<void> WardrobeScreen::wear(QPointer<WardrobeScreen> screen, documents::SettingsStore& settings,
                                       BuddyOutfit outfit, bool hosted) {
    std::exception_ptr failure;
    try {
        // copyWith replaces just the outfit in the settings the store passes in, leaving the other
        // fields as they are.
        co_await settings.update([&outfit](const BuddySettings& s) { return s.copyWith({.outfit = outfit}); });
    } catch (...) {
        // Kept for later, so that the button gets its action back after a failure as well as after
        // a success.
        failure = std::current_exception();
    }
    if (screen) {
        screen->saving_ = false;
        screen->refresh();
    }
    // A failed write is told by the background work's log; the outfit stays
    // on the screen to try again.
    if (failure) std::rethrow_exception(failure);
    if (!screen) co_return;
    ui::MessageArea::of(screen).show(QStringLiteral("Looking sharp, ") + settings.value().name() + QStringLiteral("!"));
    // Inside the rooms there is no page to close: the screen stays.
    if (!hosted) Q_EMIT screen->closeRequested();
}

}  // namespace zivo::my_buddy
