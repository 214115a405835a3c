#include "app/buddy/paint/head_painter.h"
#include "app/buddy/paint/palette.h"
#include "app/tools/mascot_probe/frame_options.h"
#include "app/tools/mascot_probe/neutral_figure.h"
#include "app/tools/mascot_probe/probe_command.h"
#include "testing/qt/test_fonts.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <vector>

namespace zivo::probe {
namespace {

using namespace buddy;
using namespace buddy::paint;

// One labelled cell of a contact sheet; `draw` paints into a box of the
// cell's size with the origin at its top-left corner.
struct Cell {
    QString label;
    std::function<void(QPainter&, QSizeF)> draw;
};

struct SheetSpec {
    QSize cell;
    int columns;
    std::vector<Cell> cells;
};

constexpr int kLabelHeight = 26;
constexpr int kGap = 10;

// A QGuiApplication for fonts and painting, on the offscreen platform unless
// the caller chose another. Never destroyed: the probe exits right after the
// sheet, and tearing the platform down at exit would outlive its plug-in.
void ensureGuiApp() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "mascot-probe";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

QImage renderSheet(const SheetSpec& spec) {
    const int rows = (int(spec.cells.size()) + spec.columns - 1) / spec.columns;
    const QSize cellBox(spec.cell.width(), spec.cell.height() + kLabelHeight);
    const QSize size(kGap + spec.columns * (cellBox.width() + kGap), kGap + rows * (cellBox.height() + kGap));
    constexpr double kScale = 2;  // crisp when zoomed in
    QImage image(size * kScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    image.fill(QColor(0xFF, 0xFF, 0xFF));
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    QFont labelFont;
    labelFont.setPixelSize(12);
    for (std::size_t i = 0; i < spec.cells.size(); ++i) {
        const int column = int(i) % spec.columns, row = int(i) / spec.columns;
        const QPointF origin(kGap + column * (cellBox.width() + kGap), kGap + row * (cellBox.height() + kGap));
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor(0xF4, 0xF2, 0xFA));
        canvas.drawRoundedRect(QRectF(origin, QSizeF(spec.cell)), 10, 10);
        canvas.save();
        canvas.translate(origin);
        canvas.setClipRect(QRectF(QPointF(0, 0), QSizeF(spec.cell)));
        spec.cells[i].draw(canvas, QSizeF(spec.cell));
        canvas.restore();
        canvas.setFont(labelFont);
        canvas.setPen(QColor(0x55, 0x50, 0x7A));
        canvas.drawText(QRectF(origin.x(), origin.y() + spec.cell.height(), spec.cell.width(), kLabelHeight),
                        Qt::AlignCenter, spec.cells[i].label);
    }
    canvas.end();
    return image;
}

// A whole buddy standing in the cell.
Cell figure(const QString& label, MascotFrame frame) {
    auto renderer = std::make_shared<NeutralFigure>();
    // Headroom above the design box for tall hats, hearts and signs.
    return {label, [renderer, frame](QPainter& canvas, QSizeF size) {
                constexpr double kHeadroom = 34;
                canvas.translate(0, kHeadroom);
                renderer->paint(canvas, QSizeF(size.width(), size.height() - kHeadroom), frame);
            }};
}

// A close-up of the head alone, its centre in the middle of the cell.
Cell head(const QString& label, MascotCharacter character, const std::function<void(Pose&)>& adjust,
          MascotEmotion emotion = MascotEmotion::none, double emotionTime = 0) {
    auto body = std::make_shared<BodyContext>();
    body->look = CharacterLook::of(character);
    adjust(body->pose);
    body->faceShift = body->pose.faceTurn * 5.5;
    body->time = body->pose.clock;
    return {label, [body, emotion, emotionTime](QPainter& canvas, QSizeF size) {
                MascotInk ink;
                canvas.save();
                canvas.translate(size.width() / 2, size.height() / 2 + 8);
                canvas.scale(1.6, 1.6);
                canvas.translate(0, 104);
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

constexpr MascotCharacter kBoth[] = {MascotCharacter::girl, MascotCharacter::boy};

SheetSpec hatsSheet() {
    SheetSpec spec{{200, 260}, 4, {}};
    for (MascotHat hat : kAllMascotHats) {
        for (MascotCharacter character : kBoth) {
            MascotFrame frame{.state = MascotState::staticPose, .character = character};
            frame.outfit = Outfit{hat, MascotTop::tshirt, MascotAccessory::none};
            spec.cells.push_back(figure(mascotHatName(hat) + QStringLiteral(" · ") + characterName(character), frame));
        }
    }
    return spec;
}

SheetSpec headsSheet() {
    SheetSpec spec{{170, 170}, 6, {}};
    for (MascotCharacter character : kBoth) {
        const QString who = characterName(character) + QStringLiteral(" · ");
        for (Eyes eyes : {Eyes::open, Eyes::happy, Eyes::wink, Eyes::wide, Eyes::squeeze, Eyes::cross, Eyes::closed})
            spec.cells.push_back(
                head(who + QStringLiteral("eyes ") + eyesName(eyes), character, [eyes](Pose& p) { p.eyes = eyes; }));
        for (Mouth mouth : {Mouth::smile, Mouth::grin, Mouth::laugh, Mouth::smirk, Mouth::o, Mouth::pout, Mouth::shout})
            spec.cells.push_back(head(who + QStringLiteral("mouth ") + mouthName(mouth), character,
                                      [mouth](Pose& p) { p.mouth = mouth; }));
        for (Brows brows : {Brows::raised, Brows::mischief, Brows::cross, Brows::worried})
            spec.cells.push_back(head(who + QStringLiteral("brows ") + browsName(brows), character,
                                      [brows](Pose& p) { p.brows = brows; }));
        spec.cells.push_back(head(who + QStringLiteral("blink 0.8"), character, [](Pose& p) { p.blink = 0.8; }));
        spec.cells.push_back(head(who + QStringLiteral("face turn 1, gaze"), character, [](Pose& p) {
            p.faceTurn = 1;
            p.gazeX = 1;
        }));
        spec.cells.push_back(head(who + QStringLiteral("blush 2, sparkle"), character, [](Pose& p) {
            p.blush = 2;
            p.sparkle = 1;
        }));
        spec.cells.push_back(head(who + QStringLiteral("dizzy, tilt"), character, [](Pose& p) {
            p.dizzy = 1;
            p.clock = 0.3;
            p.headTilt = 0.15;
        }));
    }
    return spec;
}

// Each mood at a time that shows it well (the bored buddy mid-yawn).
double showingTime(MascotEmotion emotion) {
    switch (emotion) {
        case MascotEmotion::bored:
            return 4.1;
        case MascotEmotion::sleepy:
            return 0.9;
        default:
            return 0.55;
    }
}

SheetSpec emotionsSheet() {
    SheetSpec spec{{200, 260}, 6, {}};
    for (MascotCharacter character : kBoth) {
        for (MascotEmotion emotion : kAllMascotEmotions) {
            const double t = showingTime(emotion);
            MascotFrame frame{.state = MascotState::staticPose, .clock = t, .character = character};
            frame.emotion = emotion;
            frame.emotionTime = t;
            spec.cells.push_back(
                figure(mascotEmotionName(emotion) + QStringLiteral(" · ") + characterName(character), frame));
        }
    }
    return spec;
}

SheetSpec signsSheet() {
    SheetSpec spec{{300, 420}, 4, {}};
    struct Sign {
        QString label;
        MascotFrame frame;
    };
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
    for (const Sign& sign : signs) spec.cells.push_back(figure(sign.label, sign.frame));
    return spec;
}

int runSheet(const ProbeArgs& args) {
    const auto out = args.option(QStringLiteral("--out"));
    if (args.positional.size() != 1 || !out)
        return fail(QStringLiteral("usage: mascot-probe sheet hats|heads|signs|emotions --out FILE.png"));
    const QString kind = args.positional.first();
    ensureGuiApp();
    zivo::testing::registerDejaVuSans();
    SheetSpec spec;
    if (kind == QStringLiteral("hats"))
        spec = hatsSheet();
    else if (kind == QStringLiteral("heads"))
        spec = headsSheet();
    else if (kind == QStringLiteral("emotions"))
        spec = emotionsSheet();
    else if (kind == QStringLiteral("signs"))
        spec = signsSheet();
    else
        return fail(QStringLiteral("no sheet of that kind yet: ") + kind);
    const QImage image = renderSheet(spec);
    if (!image.save(*out, "PNG")) return fail(QStringLiteral("could not write ") + *out);
    Json result = Json::object();
    result["out"] = json::fromQString(*out);
    result["cells"] = int(spec.cells.size());
    printJson(result);
    return 0;
}

[[maybe_unused]] const bool registered = registerProbeCommand("sheet", &runSheet, {"--out"});

}  // namespace
}  // namespace zivo::probe
