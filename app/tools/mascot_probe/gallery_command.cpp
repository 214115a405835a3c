/*
 * Builds one of the two buddy galleries and prints what its cards hold, without stepping a frame
 * itself. The argument picks the gallery, its default card size and the key under which each card
 * is named. Both galleries get the same manual tickers and buddy through the services, and cardsOf
 * reads the finished cards through the flow the two have in common.
 */
#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/views/mascot_emotion_gallery.h"
#include "app/buddy_stage/views/mascot_gallery.h"
#include "app/tools/mascot_probe/gui_app.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"
#include "testing/ticker/manual_frame_ticker.h"

namespace zivo::probe {
namespace {

// The states flag must match the gallery passed in: it chooses both the key and the setting that
// is turned into a name, and nothing here checks it against the cards.
Json cardsOf(const buddy_stage::GalleryFlow& gallery, bool states) {
    Json cards = Json::array();
    for (const auto* card : gallery.cards()) {
        const auto& view = card->view();
        const auto& settings = view.settings();
        // A card without a sign prints null, which keeps it apart from a sign with empty text.
        const auto& sign = settings.signText;
        cards.push_back(
            Json{{states ? "state" : "emotion", json::fromQString(states ? buddy::mascotStateName(settings.state)
                                                                         : buddy::mascotEmotionName(settings.emotion))},
                 {"label", json::fromQString(card->label())},
                 {"accessibility", json::fromQString(view.accessibleName())},
                 {"layout", json::fromQString(buddy::mascotLayoutName(view.layout()))},
                 {"signText", sign ? json::fromQString(*sign) : Json(nullptr)},
                 {"width", card->width()},
                 {"height", card->height()}});
    }
    return cards;
}

// The cards of the animation or feeling gallery, in order.
int runGallery(const ProbeArgs& args) {
    // The size test comes first, so positional[0] is read only when there is exactly one.
    if (args.positional.size() != 1 ||
        (args.positional[0] != QLatin1String("states") && args.positional[0] != QLatin1String("emotions")))
        return fail(QStringLiteral("usage: mascot-probe gallery states|emotions [--size N]"));
    const bool states = args.positional[0] == QLatin1String("states");
    double size = states ? 120 : 110;
    if (const auto text = args.option(QStringLiteral("--size"))) {
        const auto value = parseNumber(*text);
        // Zero is refused and 1024 itself is accepted.
        if (!value || *value <= 0 || *value > 1024)
            return fail(QStringLiteral("--size is not a number above 0 and up to 1024: ") + *text);
        size = *value;
    }
    // Must come before the gallery is built, because Qt widgets need an existing QApplication.
    ensureGuiApp();
    // The tickers and the buddy are declared ahead of the gallery, so they are destroyed after it.
    testing::ManualFrameTickerProvider tickers;
    buddy_stage::ActiveBuddy buddy;
    const buddy_stage::MascotView::Services services{.tickers = tickers, .buddy = buddy};
    if (states) {
        buddy_stage::MascotGallery gallery(
            services, {.states = {buddy::kAllMascotStates.begin(), buddy::kAllMascotStates.end()}, .size = size});
        printJson(Json{{"cards", cardsOf(gallery, true)}});
    } else {
        buddy_stage::MascotEmotionGallery gallery(services, {.size = size});
        printJson(Json{{"cards", cardsOf(gallery, false)}});
    }
    return 0;
}

[[maybe_unused]] const bool galleryCommandRegistered = registerProbeCommand("gallery", &runGallery, {"--size"});

}  // namespace
}  // namespace zivo::probe
