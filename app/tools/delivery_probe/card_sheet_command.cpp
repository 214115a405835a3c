/*
 * Draws a contact sheet of the reminder card and saves it as one image. runCardSheet checks the
 * arguments, makes sure a QApplication exists, takes the list of card states from cases and has
 * renderCard draw that list once per brightness, pasting the results into a grid with a caption
 * under each cell. Every card gets its own harness and frame ticker, so nothing carries over from
 * one cell to the next. The application has to exist before the first widget is made or caption
 * drawn, so it is set up between checking the arguments and building the sheet.
 */
#include "app/delivery/views/reminder_stage_view.h"
#include "app/tools/delivery_probe/desktop_options.h"
#include "app/tools/delivery_probe/stage_card_options.h"
#include "app/tools/probe/probe_command.h"
#include "testing/qt/test_fonts.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>

namespace zivo::probe {
namespace {

using delivery::DeliveryPhase;
using ui::Brightness;

// Height in pixels of the caption strip under a cell. It is added to the cell height both in the
// sheet's size and in each row's offset, and the two must agree.
constexpr int kLabelHeight = 26;
// One sixtieth of a second rounded to whole microseconds, to match the 1.0 / 60 step by which play
// counts its time.
constexpr auto kFrame = std::chrono::microseconds(16667);

// A QApplication on the offscreen platform unless the caller chose another,
// with the texts' font registered. Never destroyed: the probe exits right
// after drawing.
void ensureGuiApp() {
    if (QCoreApplication::instance()) return;
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static
    // and outlast this call.
    static int argc = 1;
    static char name[] = "delivery-probe";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    const QString family = testing::registerDejaVuSans();
    // An empty family means no font to switch to, and Qt's default stays in use.
    if (!family.isEmpty()) QApplication::setFont(QFont(family));
}

// One cell of the sheet before it is drawn. The last two fields have defaults, so an entry in
// cases can stop after its line and get 3.5 seconds with the chooser closed.
struct CardCase {
    QString label;
    StageCardOptions options;
    QString line;
    double seconds = 3.5;  // how long the stage has played
    bool chooser = false;  // the snooze chooser is open
};

// Builds the nine states in the order they appear on the sheet. The popupForm flag is copied into
// each entry's options, so one list serves one form of the card.
std::vector<CardCase> cases(bool popupForm) {
    const auto with = [popupForm](DeliveryPhase phase) {
        StageCardOptions o;
        o.phase = phase;
        o.popupForm = popupForm;
        return o;
    };
    std::vector<CardCase> out;
    // Stopped after 1 second instead of the default 3.5, to catch the card during its entrance.
    out.push_back({QStringLiteral("arriving (running in)"), with(DeliveryPhase::arriving),
                   QStringLiteral("Time to water the plants!"), 1.0});
    out.push_back(
        {QStringLiteral("waiting"), with(DeliveryPhase::waiting), QStringLiteral("Time to water the plants!")});
    StageCardOptions nudged = with(DeliveryPhase::waiting);
    nudged.nudge = 2;
    out.push_back({QStringLiteral("nudge 2"), nudged, QStringLiteral("Psst! The plants are still thirsty.")});
    out.push_back({QStringLiteral("snooze chooser"), with(DeliveryPhase::waiting),
                   QStringLiteral("Time to water the plants!"), 3.5, true});
    StageCardOptions snoozed = with(DeliveryPhase::snoozed);
    snoozed.snoozedFor = std::chrono::minutes(30);
    out.push_back({QStringLiteral("snoozed 30 min"), snoozed, QStringLiteral("Okay, I'll ask again in 30 minutes.")});
    out.push_back({QStringLiteral("done"), with(DeliveryPhase::done), QStringLiteral("Well done!")});
    out.push_back(
        {QStringLiteral("dismissed"), with(DeliveryPhase::dismissed), QStringLiteral("Alright, never mind.")});
    StageCardOptions custom = with(DeliveryPhase::waiting);
    custom.custom = true;
    custom.title = QStringLiteral("Mail from Ann");
    out.push_back({QStringLiteral("custom: new mail"), custom, QStringLiteral("Ann wrote about Saturday.")});
    // Copied from the custom card above, so it keeps that card's custom flag and title and differs
    // in its first button's label.
    StageCardOptions longLabel = custom;
    longLabel.doneLabel = QStringLiteral("Mark all four of them as read");
    out.push_back({QStringLiteral("custom: a long first label"), longLabel, QStringLiteral("Four mails from Ann.")});
    return out;
}

// The card of one case, played for its seconds on hand-stepped frames.
QImage renderCard(const CardCase& c, Brightness brightness, QSize size) {
    // The harness, tickers, theme and appearance are declared before the card because it is built
    // on them. Locals are destroyed in reverse order, so the card goes first.
    delivery::testing::DeliveryHarness harness;
    zivo::testing::ManualFrameTickerProvider tickers;
    const ui::ZivoTheme theme = ui::ZivoTheme::forBrightness(brightness);
    const platform::ManualAppearance appearance({.dark = brightness == Brightness::dark});
    auto d = std::make_shared<delivery::Delivery>(stageCardDelivery(harness, c.options, c.line));
    delivery::ReminderStageView card({harness.controller(), harness.store(), tickers, harness.store().clock(),
                                      &appearance, c.options.popupForm ? &harness.buddy() : nullptr},
                                     d, c.options.popupForm);
    card.setPalette(theme.pagePalette());
    card.resize(size);
    card.show();
    const auto play = [&](double seconds) {
        // Time advances by hand, not by the wall clock: 3.5 seconds is about 210 frames, however
        // long they take to compute. Events are processed after each frame so that queued work
        // such as layout takes effect before the next one.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            tickers.frameAll(kFrame);
            QCoreApplication::processEvents();
        }
    };
    play(c.seconds);
    if (c.chooser) {
        // The snooze button has a different object name in each form. If none is found, the click
        // is skipped and the card is drawn as it stands.
        const QString key = c.options.popupForm ? QStringLiteral("popup-snooze") : QStringLiteral("stage-snooze");
        if (auto* snooze = card.findChild<QAbstractButton*>(key)) snooze->click();
        // About 18 further frames, so the chooser has time to open before the picture is taken.
        play(0.3);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared first. Rendering with DrawChildren
    // alone leaves out the widget's own window background, which lets the colour painted on the
    // sheet show through.
    image.fill(Qt::transparent);
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The reminder card in every phase, custom and nudged, light then dark.
int runCardSheet(const ProbeArgs& args) {
    const auto out = args.option(QStringLiteral("--out"));
    if (args.positional.size() != 1 || !out)
        return fail(QStringLiteral("usage: delivery-probe sheet popup|window --out FILE.png [--size W,H]"));
    const QString& form = args.positional[0];
    if (form != u"popup" && form != u"window") return fail(QStringLiteral("unknown sheet: ") + form);
    const bool popupForm = form == u"popup";
    QSize cell = popupForm ? QSize(400, 420) : QSize(800, 520);
    if (const auto text = args.option(QStringLiteral("--size"))) {
        const auto size = numbers(*text, 2, 2);
        // The range is checked on the doubles, before they are cast to int. Fractions are then cut
        // off: 150.7 becomes 150.
        if (!size || (*size)[0] < 100 || (*size)[1] < 100 || (*size)[0] > 4000 || (*size)[1] > 4000)
            return fail(QStringLiteral("--size is not W,H between 100 and 4000: ") + *text);
        cell = QSize(int((*size)[0]), int((*size)[1]));
    }
    ensureGuiApp();

    const std::vector<CardCase> all = cases(popupForm);
    const int columns = 4;
    // Rounds up to whole rows: nine cases in two brightnesses make 18 cells, and (18 + 3) / 4
    // gives 5 rows of four.
    const int rows = int((all.size() * 2 + columns - 1) / columns);
    QImage sheet(columns * cell.width(), rows * (cell.height() + kLabelHeight), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor::fromRgba(0xFFFFFFFF));
    QPainter canvas(&sheet);
    canvas.setRenderHint(QPainter::Antialiasing);
    QFont labelFont = QApplication::font();
    labelFont.setPixelSize(13);
    // Runs on across both brightnesses, so the dark cells follow the light ones without starting a
    // new row.
    int index = 0;
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        const bool dark = brightness == Brightness::dark;
        // What lies behind the card: the desktop behind the pop-up's panel,
        // the workspace behind the in-window card.
        const QColor behind = popupForm ? QColor::fromRgba(dark ? 0xFF1B1F2A : 0xFFC9D2DE)
                                        : QColor::fromRgba(dark ? 0xFF15131F : 0xFFF6F4FF);
        for (const CardCase& c : all) {
            // For the pop-up at its default size, index 9, the first dark cell, lands in column 1
            // of row 2, at x = 400 and y = 2 * (420 + 26) = 892.
            const QPoint origin((index % columns) * cell.width(), (index / columns) * (cell.height() + kLabelHeight));
            canvas.fillRect(QRect(origin, cell), behind);
            canvas.drawImage(origin, renderCard(c, brightness, cell));
            canvas.setPen(QColor::fromRgba(0xFF333333));
            canvas.setFont(labelFont);
            canvas.drawText(QRect(origin + QPoint(0, cell.height()), QSize(cell.width(), kLabelHeight)),
                            Qt::AlignCenter, c.label + (dark ? QStringLiteral(", dark") : QStringLiteral(", light")));
            ++index;
        }
    }
    canvas.end();
    // No format is passed, so Qt takes it from the file name's suffix. An unknown suffix fails
    // here just as an unwritable path does.
    if (!sheet.save(*out)) return fail(QStringLiteral("cannot write ") + *out);
    printJson(Json{{"out", out->toStdString()}, {"cells", index}});
    return 0;
}

[[maybe_unused]] const bool cardSheetCommandRegistered =
    registerProbeCommand("sheet", &runCardSheet, {"--out", "--size"});

}  // namespace
}  // namespace zivo::probe
