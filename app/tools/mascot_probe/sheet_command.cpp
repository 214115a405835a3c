/*
 * Draws contact sheets of the buddy and writes the chosen one as a PNG. Each sheet function
 * returns a SheetLayout with a cell size, a number of columns and labelled draw functions, which
 * come from figure, faceCloseUp or head for the sheets built here. Those functions paint nothing
 * until renderSheet calls them one after another. runSheet finds the kind among the built-in table
 * and the kinds added through registerSheet, makes its layout, renders and saves it, and prints
 * the path and the number of cells.
 */
#include "app/buddy/lipsync/lip_sync_timeline.h"
#include "app/buddy/paint/code_mascot_renderer.h"
#include "app/buddy/paint/head_painter.h"
#include "app/buddy/paint/palette.h"
#include "app/tools/mascot_probe/contact_sheet.h"
#include "app/tools/mascot_probe/frame_options.h"
#include "app/tools/mascot_probe/gui_app.h"
#include "app/tools/mascot_probe/probe_renderers.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace zivo::probe {
namespace {

using namespace buddy;
using namespace buddy::paint;

// Room for the label below each cell. It is added to the cell height when rows are spaced, so it
// is not part of the area a cell draws in.
constexpr int kLabelHeight = 26;
constexpr int kGap = 10;

QImage renderSheet(const SheetLayout& sheet) {
    // Division rounded up, so a partly filled last row still gets its space: 18 cells in 3 columns
    // make 6 rows and 19 make 7. The number of columns must not be zero.
    const int rows = (int(sheet.cells.size()) + sheet.columns - 1) / sheet.columns;
    const QSize cellBox(sheet.cell.width(), sheet.cell.height() + kLabelHeight);
    // A gap stands before the first cell and after each one. Three columns of 300 by 144 cells in
    // six rows give 10 + 3 * 310 = 940 by 10 + 6 * 180 = 1090.
    const QSize size(kGap + sheet.columns * (cellBox.width() + kGap), kGap + rows * (cellBox.height() + kGap));
    constexpr double kScale = 2;  // crisp when zoomed in
    QImage image(size * kScale, QImage::Format_ARGB32_Premultiplied);
    // The image has twice the pixels each way, but the painter keeps working in the undoubled
    // units, so no position below needs scaling.
    image.setDevicePixelRatio(kScale);
    image.fill(QColor(0xFF, 0xFF, 0xFF));
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    QFont labelFont;
    labelFont.setPixelSize(12);
    for (std::size_t i = 0; i < sheet.cells.size(); ++i) {
        // Fills row by row: with 3 columns, cell 7 lands in column 1 of row 2, both counted from
        // 0.
        const int column = int(i) % sheet.columns, row = int(i) / sheet.columns;
        const QPointF origin(kGap + column * (cellBox.width() + kGap), kGap + row * (cellBox.height() + kGap));
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor(0xF4, 0xF2, 0xFA));
        canvas.drawRoundedRect(QRectF(origin, QSizeF(sheet.cell)), 10, 10);
        // Draw functions paint from 0, 0 and may leave the painter moved, as figure and
        // faceCloseUp do. The save and restore keep that from shifting the label and the cells
        // that follow.
        canvas.save();
        canvas.translate(origin);
        // Set after the translation, so it is in the cell's own units. It cuts off anything that
        // would run into the label or a neighbour.
        canvas.setClipRect(QRectF(QPointF(0, 0), QSizeF(sheet.cell)));
        sheet.cells[i].draw(canvas, QSizeF(sheet.cell));
        canvas.restore();
        canvas.setFont(labelFont);
        // The pen was switched off for the background, and text is drawn with the pen, so it has
        // to be set again.
        canvas.setPen(QColor(0x55, 0x50, 0x7A));
        // The painter is back in sheet units here, so the label is placed from origin, just below
        // the cell.
        canvas.drawText(QRectF(origin.x(), origin.y() + sheet.cell.height(), sheet.cell.width(), kLabelHeight),
                        Qt::AlignCenter, sheet.cells[i].label);
    }
    // Painting is finished explicitly before the image is handed back, so no active painter is
    // still working on it.
    canvas.end();
    return image;
}

// A whole buddy standing in the cell.
Cell figure(const QString& label, MascotFrame frame) {
    // The function below holds the renderer, so it lives until the cell is drawn.
    auto renderer = std::make_shared<CodeMascotRenderer>();
    // Headroom above the design box for tall hats, hearts and signs.
    return {label, [renderer, frame](QPainter& canvas, QSizeF size) {
                // A cell 260 high leaves 226 for the figure. The clip still covers the whole cell,
                // so tall parts can rise into these 34 units.
                constexpr double kHeadroom = 34;
                canvas.translate(0, kHeadroom);
                renderer->paint(canvas, QSizeF(size.width(), size.height() - kHeadroom), frame);
            }};
}

// The whole buddy drawn two units a point, framed on its face: the
// speaking mouths are small at full length.
Cell faceCloseUp(const QString& label, MascotFrame frame) {
    auto renderer = std::make_shared<CodeMascotRenderer>();
    return {label, [renderer, frame](QPainter& canvas, QSizeF size) {
                constexpr double kScale = 2;
                // Always the box of the character layout, whatever layout the frame has. The shift
                // below puts the head's centre 12 units under the middle of the cell: it lies 228
                // units above the bottom of the doubled box, and in a cell 170 high it lands at y
                // = 85 + 12 = 97.
                const QSizeF box = designSize(MascotLayout::character) * kScale;
                // The head's centre, 114 units above the bottom of the box.
                canvas.translate(size.width() / 2 - box.width() / 2,
                                 size.height() / 2 + 12 - (box.height() - 114 * kScale));
                renderer->paint(canvas, box, frame);
            }};
}

// A close-up of the head alone, its centre in the middle of the cell.
Cell head(const QString& label, MascotCharacter character, const std::function<void(Pose&)>& adjust,
          MascotEmotion emotion = MascotEmotion::none, double emotionTime = 0) {
    // Built once, while the sheet is put together. adjust is called here and not at drawing time,
    // so it may safely use things that live only as long as this call.
    auto body = std::make_shared<BodyContext>();
    body->look = CharacterLook::of(character);
    adjust(body->pose);
    // Both values are derived from the pose, so they have to be set after adjust has changed it. A
    // faceTurn of 1 gives a shift of 5.5.
    body->faceShift = body->pose.faceTurn * 5.5;
    body->time = body->pose.clock;
    return {label, [body, emotion, emotionTime](QPainter& canvas, QSizeF size) {
                MascotInk ink;
                canvas.save();
                // Read together, the three transforms put the body's point 0, -104 eight units
                // below the middle of the cell and enlarge around it by 1.6. In a 170 square cell
                // that point lands at 85, 93.
                canvas.translate(size.width() / 2, size.height() / 2 + 8);
                canvas.scale(1.6, 1.6);
                canvas.translate(0, 104);
                // The outfit is fixed to a T-shirt with no hat or accessory, so the cells differ
                // only in the face and the character.
                paintHead(canvas, ink, *body,
                          {topPainter(MascotTop::tshirt), hatPainter(MascotHat::none),
                           accessoryPainter(MascotAccessory::none)},
                          emotion, emotionTime);
                canvas.restore();
            }};
}

QString characterName(MascotCharacter character) {
    return character == MascotCharacter::girl ? QStringLiteral("girl") : QStringLiteral("boy");
}

// The order matters: it places the girl before the boy in each pair, and statesSheet picks from it
// by index.
constexpr MascotCharacter kBoth[] = {MascotCharacter::girl, MascotCharacter::boy};

SheetLayout hatsSheet() {
    // Four columns hold two hats a row, with the girl and the boy of each side by side.
    SheetLayout sheet{{200, 260}, 4, {}};
    for (MascotHat hat : kAllMascotHats) {
        for (MascotCharacter character : kBoth) {
            MascotFrame frame{.state = MascotState::staticPose, .character = character};
            frame.outfit = Outfit{hat, MascotTop::tshirt, MascotAccessory::none};
            sheet.cells.push_back(figure(mascotHatName(hat) + QStringLiteral(" · ") + characterName(character), frame));
        }
    }
    return sheet;
}

SheetLayout headsSheet() {
    // Each character has 22 cells, 7 eyes, 7 mouths, 4 brows and 4 mixed ones, so with six columns
    // the boy begins in the middle of the fourth row.
    SheetLayout sheet{{170, 170}, 6, {}};
    for (MascotCharacter character : kBoth) {
        const QString who = characterName(character) + QStringLiteral(" · ");
        // The faces are listed by hand here and in the two loops below, unlike the hats and moods,
        // which come from a complete list. A new one shows up only once it is added.
        for (Eyes eyes : {Eyes::open, Eyes::happy, Eyes::wink, Eyes::wide, Eyes::squeeze, Eyes::cross, Eyes::closed})
            sheet.cells.push_back(
                head(who + QStringLiteral("eyes ") + eyesName(eyes), character, [eyes](Pose& p) { p.eyes = eyes; }));
        for (Mouth mouth : {Mouth::smile, Mouth::grin, Mouth::laugh, Mouth::smirk, Mouth::o, Mouth::pout, Mouth::shout})
            sheet.cells.push_back(head(who + QStringLiteral("mouth ") + mouthName(mouth), character,
                                       [mouth](Pose& p) { p.mouth = mouth; }));
        for (Brows brows : {Brows::raised, Brows::mischief, Brows::cross, Brows::worried})
            sheet.cells.push_back(head(who + QStringLiteral("brows ") + browsName(brows), character,
                                       [brows](Pose& p) { p.brows = brows; }));
        sheet.cells.push_back(head(who + QStringLiteral("blink 0.8"), character, [](Pose& p) { p.blink = 0.8; }));
        sheet.cells.push_back(head(who + QStringLiteral("face turn 1, gaze"), character, [](Pose& p) {
            p.faceTurn = 1;
            p.gazeX = 1;
        }));
        sheet.cells.push_back(head(who + QStringLiteral("blush 2, sparkle"), character, [](Pose& p) {
            p.blush = 2;
            p.sparkle = 1;
        }));
        sheet.cells.push_back(head(who + QStringLiteral("dizzy, tilt"), character, [](Pose& p) {
            p.dizzy = 1;
            // head copies the clock into the body's time, so this cell is drawn at 0.3 while the
            // others keep the pose's starting clock.
            p.clock = 0.3;
            p.headTilt = 0.15;
        }));
    }
    return sheet;
}

// Each mood at a time that shows it well (the bored buddy mid-yawn).
double showingTime(MascotEmotion emotion) {
    switch (emotion) {
        case MascotEmotion::bored:
            return 4.1;
        case MascotEmotion::sleepy:
            return 0.9;
        // A mood without a time of its own, including one added later, is shown at 0.55.
        default:
            return 0.55;
    }
}

SheetLayout emotionsSheet() {
    SheetLayout sheet{{200, 260}, 6, {}};
    for (MascotCharacter character : kBoth) {
        for (MascotEmotion emotion : kAllMascotEmotions) {
            const double t = showingTime(emotion);
            // The clock and the emotion time get the same value, as if the mood had begun when the
            // clock started.
            MascotFrame frame{.state = MascotState::staticPose, .clock = t, .character = character};
            frame.emotion = emotion;
            frame.emotionTime = t;
            sheet.cells.push_back(
                figure(mascotEmotionName(emotion) + QStringLiteral(" · ") + characterName(character), frame));
        }
    }
    return sheet;
}

SheetLayout signsSheet() {
    SheetLayout sheet{{300, 420}, 4, {}};
    // Pairs a label with a frame, so the signs can be gathered in one list and turned into cells
    // at the end.
    struct Sign {
        QString label;
        MascotFrame frame;
    };
    // Gives a motionless buddy in the scene layout holding the text, the girl unless told
    // otherwise. The special cases below start from it and change one field.
    const auto still = [](const QString& text, MascotCharacter character = MascotCharacter::girl) {
        return MascotFrame{
            .state = MascotState::staticPose, .character = character, .layout = MascotLayout::scene, .signText = text};
    };
    std::vector<Sign> signs{
        {QStringLiteral("short text, size 24"), still(QStringLiteral("Pay rent"))},
        {QStringLiteral("two lines"), still(QStringLiteral("Call mum at five"), MascotCharacter::boy)},
        {QStringLiteral("long text, fitted smaller"),
         still(QStringLiteral("Remember to call the plumber about the kitchen sink before Friday afternoon"))},
        {QStringLiteral("five lines: size 12, cut"), still(QStringLiteral("Milk\nEggs\nBread\nButter\nJam"))},
        {QStringLiteral("far too long: cut with …"),
         still(QStringLiteral("Renew the passport and the driving licence, book the dentist, water the plants, "
                              "feed the cat, pay the gas bill, answer Sam's letter, return the library books and "
                              "find the spare key"),
               MascotCharacter::boy)},
        {QStringLiteral("plain text, never markup"), still(QStringLiteral("<b>Rent</b> &amp; tax"))},
        {QStringLiteral("empty board"), still(QString())},
    };
    MascotFrame surprised = still(QStringLiteral("Stand-up at 10"));
    surprised.emotion = MascotEmotion::surprised;
    signs.push_back({QStringLiteral("alarm 0.6: one badge"), surprised});
    // Not made with still, because the sign's height depends on how far the delivery has come;
    // 2.55 s into it the sign is half way up, as the label says.
    MascotFrame rising{.state = MascotState::reminderDelivery,
                       .stateTime = 2.55,
                       .character = MascotCharacter::boy,
                       .layout = MascotLayout::scene,
                       .signText = QStringLiteral("Half way up")};
    signs.push_back({QStringLiteral("rising, sign 0.5"), rising});
    MascotFrame left = still(QStringLiteral("Facing left"));
    left.facing = -1;
    signs.push_back({QStringLiteral("facing left"), left});
    for (const MascotState nudge : {MascotState::nudge2, MascotState::nudge3}) {
        MascotFrame frame{.state = nudge,
                          .stateTime = 0.9,
                          .clock = 0.9,
                          .layout = MascotLayout::scene,
                          .signText = QStringLiteral("Take the bins out")};
        signs.push_back({mascotStateName(nudge), frame});
    }
    for (const Sign& sign : signs) sheet.cells.push_back(figure(sign.label, sign.frame));
    return sheet;
}

// Every state, a little way in, when its motion shows; the girl and the boy
// take turns. States that hold the sign are given a text, and every state is
// drawn in the scene layout, where the board fits.
SheetLayout statesSheet() {
    SheetLayout sheet{{240, 320}, 6, {}};
    int i = 0;
    for (const MascotState state : kAllMascotStates) {
        // Even positions take the girl and odd ones the boy. The sheet has six columns, an even
        // number, so each column shows the same character all the way down.
        const MascotCharacter character = kBoth[i++ % 2];
        // The delivery needs longer than the other states: signsSheet shows its sign only half way
        // up at 2.55.
        const double t = state == MascotState::reminderDelivery ? 3.2 : 0.6;
        MascotFrame frame{
            .state = state, .stateTime = t, .clock = t, .character = character, .layout = MascotLayout::scene};
        if (state == MascotState::reminderDelivery || state == MascotState::nudge1 || state == MascotState::nudge2 ||
            state == MascotState::nudge3 || state == MascotState::snoozeReaction)
            frame.signText = QStringLiteral("Pay rent");
        // Only the time within the state is pulled back to 0.4; the clock stays at 0.6.
        if (state == MascotState::hang || state == MascotState::climb) frame.stateTime = 0.4;
        sheet.cells.push_back(figure(mascotStateName(state) + QStringLiteral(" · ") + characterName(character), frame));
    }
    return sheet;
}

// Every top with no hat or accessory, then every accessory (in the idle
// pose, where held items are carried out front) with the T-shirt.
SheetLayout outfitsSheet() {
    // Eight columns hold four pieces a row, each on the girl and then the boy. The accessories go
    // on straight after the last top, without starting a new row.
    SheetLayout sheet{{200, 260}, 8, {}};
    for (const MascotTop top : kAllMascotTops) {
        for (const MascotCharacter character : kBoth) {
            MascotFrame frame{.state = MascotState::staticPose, .character = character};
            frame.outfit = Outfit{MascotHat::none, top, MascotAccessory::none};
            sheet.cells.push_back(figure(mascotTopName(top) + QStringLiteral(" · ") + characterName(character), frame));
        }
    }
    for (const MascotAccessory accessory : kAllMascotAccessories) {
        for (const MascotCharacter character : kBoth) {
            MascotFrame frame{.state = MascotState::idle, .stateTime = 0.6, .clock = 0.6, .character = character};
            frame.outfit = Outfit{MascotHat::none, MascotTop::tshirt, accessory};
            sheet.cells.push_back(
                figure(mascotAccessoryName(accessory) + QStringLiteral(" · ") + characterName(character), frame));
        }
    }
    return sheet;
}

// Every speaking mouth at three opennesses, on the idle girl and boy.
SheetLayout mouthsSheet() {
    SheetLayout sheet{{170, 170}, 7, {}};
    for (const MascotCharacter character : kBoth) {
        for (const double openness : {0.05, 0.5, 1.0}) {
            for (const Viseme viseme : kAllVisemes) {
                MascotFrame frame{.character = character};
                // The mouth is set directly for each viseme and openness, without a timeline. The
                // openness is printed with two decimals, so 0.5 reads 0.50.
                frame.mouth = MouthShape{viseme, openness};
                sheet.cells.push_back(faceCloseUp(
                    visemeName(viseme) + QStringLiteral(" %1 · ").arg(openness, 0, 'f', 2) + characterName(character),
                    frame));
            }
        }
    }
    return sheet;
}

// A sentence spoken by the talking girl, one cell every 70 ms of its
// approximate timeline.
SheetLayout lipsyncSheet() {
    SheetLayout sheet{{170, 170}, 8, {}};
    static const QString kSentence = QStringLiteral("Hello! Time for your walk.");
    // The timeline comes from the text alone, with no sound, so its length decides how many cells
    // there are.
    const LipSyncTimeline timeline = LipSyncTimeline::approximate(kSentence);
    // The small allowance keeps the last cell when the total is a whole number of steps but the
    // repeated sum lands slightly above it. A total of 2.1 s gives 31 cells, counting the one at
    // 0.
    for (double t = 0; t <= timeline.total() + 1e-9; t += 0.07) {
        const MouthShape mouth = timeline.at(t);
        // The state time and the clock follow t as well, so the body moves on together with the
        // mouth.
        MascotFrame frame{.state = MascotState::talk, .stateTime = t, .clock = t, .character = MascotCharacter::girl};
        frame.mouth = mouth;
        sheet.cells.push_back(faceCloseUp(QStringLiteral("%1 s · %2 %3")
                                              .arg(t, 0, 'f', 2)
                                              .arg(visemeName(mouth.viseme))
                                              .arg(mouth.openness, 0, 'f', 2),
                                          frame));
    }
    return sheet;
}

struct Sheet {
    // Only the pointer is kept, so the text has to live as long as the program, as a string
    // literal does. It is compared and printed as Latin-1.
    const char* kind;
    // A plain function, called only when its kind is asked for, so an unused sheet costs nothing
    // to register.
    SheetLayout (*make)();
};

constexpr Sheet kSheets[] = {
    {"states", &statesSheet}, {"emotions", &emotionsSheet}, {"outfits", &outfitsSheet}, {"hats", &hatsSheet},
    {"heads", &headsSheet},   {"mouths", &mouthsSheet},     {"lipsync", &lipsyncSheet}, {"signs", &signsSheet},
};

// The list is built on first use. Other source files add to it from their own static initialisers,
// whose order across files is not fixed, so a plain global might not exist yet when they run.
std::vector<Sheet>& extraSheets() {
    static std::vector<Sheet> sheets;
    return sheets;
}

int runSheet(const ProbeArgs& args) {
    const auto out = args.option(QStringLiteral("--out"));
    std::vector<Sheet> all(std::begin(kSheets), std::end(kSheets));
    // The built-in kinds come first and the search below stops at the first match, so an added
    // sheet that reuses a built-in name would never be chosen.
    all.insert(all.end(), extraSheets().begin(), extraSheets().end());
    QStringList kinds;
    for (const Sheet& sheet : all) kinds.push_back(QString::fromLatin1(sheet.kind));
    // Checked after the kinds are gathered, because the usage text lists them, added ones
    // included.
    if (args.positional.size() != 1 || !out)
        return fail(QStringLiteral("usage: mascot-probe sheet ") + kinds.join(QLatin1Char('|')) +
                    QStringLiteral(" --out FILE.png [--no-rig]"));
    const QString kind = args.positional.first();
    const auto sheet =
        std::find_if(all.begin(), all.end(), [&kind](const Sheet& s) { return kind == QLatin1String(s.kind); });
    if (sheet == all.end()) return fail(QStringLiteral("no sheet of that kind: ") + kind);
    // Needed before fonts and text can be used, and done only once the arguments have been
    // accepted.
    ensureGuiApp();
    // The boy's sheet draws from his images; this loads them without the rig.
    if (args.flag(QStringLiteral("--no-rig")) && !loadBoyImages(true))
        return fail(QStringLiteral("the boy's images did not load"));
    // The sheet function runs here, and a sheet that steps models, such as the runner's, does so
    // now. Painting follows in renderSheet.
    const SheetLayout layout = sheet->make();
    const QImage image = renderSheet(layout);
    // The format is given outright, so the file is a PNG whatever its name ends in.
    if (!image.save(*out, "PNG")) return fail(QStringLiteral("could not write ") + *out);
    Json result = Json::object();
    result["out"] = json::fromQString(*out);
    result["cells"] = int(layout.cells.size());
    printJson(result);
    return 0;
}

[[maybe_unused]] const bool sheetCommandRegistered = registerProbeCommand("sheet", &runSheet, {"--out"}, {"--no-rig"});

}  // namespace

// Stands outside the unnamed namespace so that other files can call it. It returns true only to
// let a namespace-level constant be initialised with the call, and it does not look for duplicate
// kinds.
bool registerSheet(const char* kind, SheetLayout (*make)()) {
    extraSheets().push_back({kind, make});
    return true;
}

}  // namespace zivo::probe
