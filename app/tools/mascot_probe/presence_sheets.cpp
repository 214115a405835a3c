/*
 * Builds two contact sheets: the presence scenes on a strip, and whole screens of mascot views in
 * light and dark. A sheet is a list of labelled cells, each with a function that paints it later,
 * so the cells own or copy what they need. The strip scenes are drawn straight from the drawing
 * functions with fixed times. The screens are real widgets, whose animations are first run forward
 * by hand and which are then rendered into the cell.
 */
#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy/sprite/renderer_for_character.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/presence_bubble_content.h"
#include "app/buddy_stage/views/mascot_emotion_gallery.h"
#include "app/buddy_stage/views/mascot_gallery.h"
#include "app/buddy_stage/views/presence_drawing.h"
#include "app/buddy_stage/views/presence_layer.h"
#include "app/buddy_stage/views/wardrobe_preview.h"
#include "app/tools/mascot_probe/contact_sheet.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <memory>
#include <vector>

namespace zivo::probe {
namespace {

using buddy::MascotState;
using buddy_stage::PresenceBubbleContent;
using buddy_stage::PresenceLayer;
using buddy_stage::PresenceMood;

constexpr QSize kStripCell{380, 144};
const QString kReply = QStringLiteral("Your dentist is at three tomorrow, and I set a reminder an hour before.");
const QString kRequest = QStringLiteral("when is my dentist appointment this week");

// The buddy on the strip, 96 high, standing at `x`, and the presence beside
// him as the layer draws it.
void paintStripScene(QPainter& canvas, QSizeF size, double x, double top, MascotState state,
                     const std::optional<PresenceBubbleContent>& content, std::optional<double> level, bool still) {
    // The buddy's box is 76.8 by 96, so moving by x - 38.4 centres him on `x`, and h - 96 puts his
    // feet end on the bottom edge: in a cell 144 high he starts at 48.
    const double h = size.height();
    // Fixed times pin the pose, so the cell does not depend on when it is painted.
    const buddy::MascotFrame frame{
        .state = state, .stateTime = 0.6, .clock = 0.6, .character = buddy::MascotCharacter::girl};
    canvas.save();
    canvas.translate(x - 38.4, h - 96);
    buddy::rendererForCharacter(buddy::MascotCharacter::girl).paint(canvas, QSizeF(76.8, 96), frame);
    canvas.restore();
    // `top` cuts the space the bubble and the wave may use. With 70 in a cell 144 high, 74 remain;
    // with 0 the whole cell is open.
    const QRectF area(0, top, size.width(), h - top);
    std::optional<buddy_stage::BubblePlacement> placed;
    if (content)
        placed = buddy_stage::paintPresenceBubble(canvas, *content, area, QPointF(x, h - PresenceLayer::kHeadAbove), 1,
                                                  0.12);
    // No level means no wave. Otherwise the bubble has to be painted before this, because its
    // placement picks the ear: a bubble on the left gives characterLeft, and any other placement,
    // or no bubble, gives characterRight.
    if (!level) return;
    const auto ear = placed && placed->side == buddy_stage::BubbleSide::left
                         ? buddy_stage::ListeningEar::characterLeft
                         : buddy_stage::ListeningEar::characterRight;
    buddy_stage::paintListeningWave(
        canvas, buddy_stage::listeningWaveRect(area, ear, x, h - PresenceLayer::kGroundAbove), still, *level, 1, 0.4);
}

struct MoodScene {
    PresenceMood mood;
    MascotState state;
    bool wave;
};

// Seven moods drawn twice, then three wave levels and the reduced-motion case, make 18 cells.
SheetLayout presenceSheet() {
    SheetLayout sheet{kStripCell, 3, {}};
    const MoodScene moods[] = {
        {PresenceMood::listening, MascotState::listen, true}, {PresenceMood::hearing, MascotState::hearing, true},
        {PresenceMood::thinking, MascotState::think, false},  {PresenceMood::talking, MascotState::talk, false},
        {PresenceMood::done, MascotState::nod, false},        {PresenceMood::confused, MascotState::shrug, false},
        {PresenceMood::goOn, MascotState::listen, true},
    };
    for (const MoodScene& scene : moods) {
        const auto content = PresenceBubbleContent::forMood(scene.mood, kReply, kRequest, 0.4);
        // An empty level turns the wave off for moods that do not listen; the others share the
        // level 0.4.
        const std::optional<double> level = scene.wave ? std::optional(0.4) : std::nullopt;
        const QString name = buddy_stage::presenceMoodName(scene.mood);
        // Captured by value, since the cell is painted after this function and its loop variables
        // are gone.
        sheet.cells.push_back({name + QStringLiteral(", above"), [=](QPainter& canvas, QSizeF size) {
                                   paintStripScene(canvas, size, size.width() / 2, 0, scene.state, content, level,
                                                   false);
                               }});
        // No room above: beside him, on the side with more room.
        sheet.cells.push_back({name + QStringLiteral(", beside"), [=](QPainter& canvas, QSizeF size) {
                                   paintStripScene(canvas, size, 70, 70, scene.state, content, level, false);
                               }});
    }
    for (const double level : {0.0, 0.5, 1.0})
        sheet.cells.push_back({QStringLiteral("wave at level %1").arg(level), [=](QPainter& canvas, QSizeF size) {
                                   paintStripScene(canvas, size, size.width() / 2, 0, MascotState::listen, std::nullopt,
                                                   level, false);
                               }});
    sheet.cells.push_back({QStringLiteral("reduced motion: the microphone"), [](QPainter& canvas, QSizeF size) {
                               paintStripScene(canvas, size, size.width() / 2, 0, MascotState::staticPose, std::nullopt,
                                               0.7, true);
                           }});
    return sheet;
}

// Every ticker the views make, stepped together.
class AllTickers final : public engine::FrameTickerProvider {
public:
    std::unique_ptr<engine::FrameTicker> createTicker(engine::FrameTicker::Callback callback) override {
        // The caller owns the ticker and only a plain pointer is kept here, so run() may be called
        // only while the views holding the tickers are alive.
        auto ticker = std::make_unique<testing::ManualFrameTicker>(std::move(callback));
        made_.push_back(ticker.get());
        return ticker;
    }
    // Begins with a frame of zero length, then goes on in steps of 50 ms until `seconds` is
    // covered. Each step reaches every ticker before the next one starts, which keeps the views of
    // a screen in time with each other.
    void run(double seconds) {
        for (auto* ticker : made_) ticker->frame(std::chrono::microseconds(0));
        for (double t = 0; t < seconds; t += 0.05)
            for (auto* ticker : made_) ticker->frame(std::chrono::milliseconds(50));
    }

private:
    std::vector<testing::ManualFrameTicker*> made_;
};

// The app's screens in a light or a dark palette.
QPalette screenPalette(bool dark) {
    QPalette palette;
    const QColor window = dark ? QColor(0x1C, 0x1A, 0x26) : QColor(0xFB, 0xFA, 0xFF);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, dark ? QColor(0xEC, 0xE9, 0xF6) : QColor(0x2A, 0x2F, 0x3B));
    palette.setColor(QPalette::AlternateBase, dark ? QColor(0x3A, 0x36, 0x4D) : QColor(0xE4, 0xE0, 0xF2));
    return palette;
}

// What a screen needs to stay alive, held by shared pointers so that copies, such as the one
// inside a cell's painter, refer to the same widgets. Members are destroyed in reverse order, so
// `root` and its views go before the buddy and tickers they were given references to.
struct Screen {
    std::shared_ptr<AllTickers> tickers = std::make_shared<AllTickers>();
    std::shared_ptr<buddy_stage::ActiveBuddy> buddy = std::make_shared<buddy_stage::ActiveBuddy>();
    std::shared_ptr<QWidget> root = std::make_shared<QWidget>();
};

// Expects a screen with its layout and views already in place: views added later would miss the
// 0.8 s run, and the painter uses the root's layout without a null check.
Cell screenCell(const QString& label, Screen screen, bool dark) {
    screen.root->setPalette(screenPalette(dark));
    screen.root->setAutoFillBackground(true);
    screen.tickers->run(0.8);
    // The capture keeps the screen alive for as long as the cell exists.
    return {label, [screen](QPainter& canvas, QSizeF size) {
                screen.root->resize(size.toSize());
                // The widget is not shown, so the layout is applied by hand after the resize;
                // otherwise the views could be rendered with stale positions.
                screen.root->layout()->activate();
                screen.root->render(&canvas, QPoint(), QRegion(),
                                    QWidget::DrawWindowBackground | QWidget::DrawChildren);
            }};
}

// Two screens for each of the two tones, four cells in all. Each screen has its own tickers and
// buddy, so running one does not move another.
SheetLayout viewsSheet() {
    SheetLayout sheet{QSize(860, 860), 2, {}};
    for (const bool dark : {false, true}) {
        const QString tone = dark ? QStringLiteral("dark") : QStringLiteral("light");
        Screen states;
        // A layout constructed on the root becomes the root's layout, and widgets added to it
        // become the root's children. That is why the views made with `new` are not deleted here.
        auto* statesLayout = new QVBoxLayout(states.root.get());
        statesLayout->addWidget(new buddy_stage::MascotGallery(
            {.tickers = *states.tickers, .buddy = *states.buddy},
            {.states = {buddy::kAllMascotStates.begin(), buddy::kAllMascotStates.end()}}));
        sheet.cells.push_back(screenCell(QStringLiteral("animations, ") + tone, states, dark));

        Screen feelings;
        auto* column = new QVBoxLayout(feelings.root.get());
        column->addWidget(
            new buddy_stage::MascotEmotionGallery({.tickers = *feelings.tickers, .buddy = *feelings.buddy}, {}));
        auto* previews = new QHBoxLayout;
        // The first entry is the default outfit, shown beside the three dressed ones.
        const buddy::Outfit outfits[] = {
            {},
            {buddy::MascotHat::witch, buddy::MascotTop::pumpkin, buddy::MascotAccessory::wand},
            {buddy::MascotHat::santa, buddy::MascotTop::christmasJumper, buddy::MascotAccessory::scarf},
            {buddy::MascotHat::sunHat, buddy::MascotTop::summerTee, buddy::MascotAccessory::sunglasses},
        };
        // The stretches at both ends centre the row of previews, and the one closing the column
        // takes up the spare height below them.
        previews->addStretch();
        for (const auto& outfit : outfits)
            previews->addWidget(new buddy_stage::WardrobePreview(
                {.tickers = *feelings.tickers, .buddy = *feelings.buddy}, {.outfit = outfit, .size = 180}));
        previews->addStretch();
        column->addLayout(previews);
        column->addStretch();
        sheet.cells.push_back(screenCell(QStringLiteral("feelings and wardrobe previews, ") + tone, feelings, dark));
    }
    return sheet;
}

// Only the builder's address is stored at startup; cells and widgets are made when the builder is
// called, which matters because widgets cannot exist before the application object.
[[maybe_unused]] const bool presenceRegistered = registerSheet("presence", &presenceSheet);
[[maybe_unused]] const bool viewsRegistered = registerSheet("views", &viewsSheet);

}  // namespace
}  // namespace zivo::probe
