/*
 * Prints the main colours and corner radii of the light or the dark theme as one JSON object, so
 * that a test can compare them without opening a window. The command joins the probe's table when
 * the program starts and ends with an error for any other theme name.
 */
#include "app/tools/probe/probe_command.h"
#include "app/ui/zivo_theme.h"

namespace zivo::probe {
namespace {

using ui::ZivoTheme;

// Padding to eight digits keeps a low alpha in its place, so a colour with all parts 0 gives
// 0x00000000. The prefix is added after toUpper(), which would turn its x into a capital.
std::string hex(const QColor& colour) {
    return "0x" + QStringLiteral("%1").arg(colour.rgba(), 8, 16, QLatin1Char('0')).toUpper().toStdString();
}

int runTheme(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: delivery-probe theme light|dark"));
    const QString& which = args.positional[0];
    if (which != u"light" && which != u"dark") return fail(QStringLiteral("unknown theme: ") + which);
    const ZivoTheme t = which == u"dark" ? ZivoTheme::dark() : ZivoTheme::light();
    printJson(Json{
        {"primary", hex(t.scheme.primary)},
        {"onPrimary", hex(t.scheme.onPrimary)},
        {"secondary", hex(t.scheme.secondary)},
        {"tertiary", hex(t.scheme.tertiary)},
        {"surface", hex(t.scheme.surface)},
        {"background", hex(t.pageBackground)},
        {"navigationBar", hex(t.navigationBarBackground)},
        {"switchThumbOn", hex(t.switchThumbOn)},
        {"switchTrackOn", hex(t.switchTrackOn)},
        {"cardRadius", t.cardRadius},
        {"dialogRadius", t.dialogRadius},
        {"bottomSheetRadius", t.bottomSheetRadius},
        {"snackBarRadius", t.snackBarRadius},
    });
    return 0;
}

const bool themeCommandRegistered = registerProbeCommand("theme", &runTheme);

}  // namespace
}  // namespace zivo::probe
