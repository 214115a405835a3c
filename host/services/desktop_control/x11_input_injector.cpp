/*
 * Types text and presses key combinations on an X display by sending fake key events through the
 * XTEST extension. type() and press() check a request against the current keyboard map and queue
 * steps; a timer-driven pump expands one step at a time into key events and sends one event per
 * tick. A character the map lacks borrows a spare keycode, recorded in lent_, which is remapped
 * for it and emptied again once typing has been idle. The steps, the events and the lent keycodes
 * are shared between ticks, so a step's events are all sent before the next step is expanded.
 */
#include "host/services/desktop_control/x11_input_injector.h"

#include "host/services/desktop_control/rules/graphemes.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>

namespace zivo::host::desktop_control {
namespace {

constexpr std::uint32_t kNoSymbol = 0;
constexpr std::uint32_t kShift = 0xffe1;

// The gap after each key event, as typing tools leave one (12 ms a key,
// half after the press and half after the release): an app that reads its
// keys late still gets them one by one.
constexpr std::chrono::milliseconds kKeyGap{6};
// How long after its last event a lent keycode keeps its character.
constexpr double kLentHoldSeconds = 2.0;

// The keysyms the key table names, and the modifiers it holds.
std::uint32_t keysymNamed(const QString& name) {
    struct Named {
        const char* name;
        std::uint32_t keysym;
    };
    static const Named named[] = {
        {"Return", 0xff0d}, {"Tab", 0xff09}, {"Escape", 0xff1b},    {"Next", 0xff56},    {"Prior", 0xff55},
        {"Left", 0xff51},   {"Up", 0xff52},  {"Right", 0xff53},     {"Down", 0xff54},    {"Home", 0xff50},
        {"End", 0xff57},    {"F11", 0xffc8}, {"BackSpace", 0xff08}, {"Delete", 0xffff},  {"space", 0x20},
        {"equal", 0x3d},    {"minus", 0x2d}, {"shift", 0xffe1},     {"control", 0xffe3}, {"alt", 0xffe9},
        {"super", 0xffeb},
    };
    for (const Named& n : named) {
        if (name == QLatin1String(n.name)) return n.keysym;
    }
    // A single printable ASCII character is its own keysym, so "a" gives 0x61. The names in the
    // table are matched case-sensitively, and any other name gives kNoSymbol, which press()
    // refuses.
    if (name.size() == 1 && name[0].unicode() >= 0x20 && name[0].unicode() < 0x7f) return name[0].unicode();
    return kNoSymbol;
}

// A character's keysym: Latin-1 as itself, the rest in the Unicode range.
std::uint32_t keysymOf(char32_t codePoint) {
    if (codePoint == U'\n' || codePoint == U'\r') return 0xff0d;
    if (codePoint == U'\t') return 0xff09;
    if ((codePoint >= 0x20 && codePoint < 0x7f) || (codePoint >= 0xa0 && codePoint <= 0xff)) return codePoint;
    // The keysym is the code point with 0x01000000 set: U+20AC becomes 0x010020ac, while U+00E9
    // was already returned above as plain 0xe9.
    return 0x01000000 | codePoint;
}

// xcb hands out replies allocated with malloc and leaves them to the caller, so they must be
// released with free, not delete. A null reply is fine: the deleter is then not run.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> own(T* reply) {
    return {reply, &std::free};
}

}  // namespace

X11InputInjector::X11InputInjector(platform::Scheduler& scheduler, const platform::Clock& clock, const QString& display)
    : scheduler_(scheduler), clock_(clock) {
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    if (c == nullptr || xcb_connection_has_error(c) != 0) {
        // xcb_connect reports failure through an error state on the object it returns, and that
        // object still has to be released. connection_ then stays null, and type() and press()
        // return false.
        if (c != nullptr) xcb_disconnect(c);
        return;
    }
    connection_ = c;
    // This reply belongs to xcb's own cache, so unlike the others it must not be freed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_test_id);
    xtest_ = extension != nullptr && extension->present != 0;
}

X11InputInjector::~X11InputInjector() {
    if (connection_ == nullptr) return;
    // A key held down now is let go; what was not begun is dropped.
    for (const Event& event : events_) {
        if (!event.down) send(event);
    }
    restore();
    xcb_disconnect(connection_);
}

// Reads the whole map afresh from the server, because it can change between calls, also through
// the remapping done here. The keysyms form one flat table with perKeycode entries for each
// keycode: with first = 8 and perKeycode = 7, keycode 10 starts at index 14. Returns false without
// a connection or XTEST, so callers need no check of their own.
bool X11InputInjector::readKeymap(KeyboardMap& map) {
    xcb_connection_t* c = connection_;
    if (c == nullptr || !xtest_) return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    auto reply =
        own(xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr));
    if (!reply || reply->keysyms_per_keycode == 0) return false;
    map.first = setup->min_keycode;
    map.perKeycode = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    map.keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    return true;
}

std::optional<KeyPlace> X11InputInjector::placeFor(const KeyboardMap& map, std::uint32_t keysym) const {
    const auto place = placeOf(map, keysym);
    // A place that needs Shift is of no use when the map has no Shift key; the character then gets
    // a lent keycode, which needs none.
    if (place && place->shift && !placeOf(map, kShift)) return std::nullopt;
    return place;
}

bool X11InputInjector::typable(const KeyboardMap& map, std::uint32_t keysym) const {
    if (placeFor(map, keysym)) return true;
    const SpareChoice spare = chooseSpare(map, lent_, keysym, clock_.uptime(), kLentHoldSeconds);
    // Having to wait for a spare keycode still counts as typable, since pump() keeps the step and
    // tries again after the wait.
    return spare.keycode != 0 || spare.waitSeconds > 0;
}

bool X11InputInjector::type(const QString& chunk) {
    KeyboardMap map;
    if (chunk.isEmpty() || !readKeymap(map)) return false;
    std::vector<Step> steps;
    for (const QString& character : graphemes(chunk)) {
        for (const char32_t codePoint : character.toUcs4()) {
            const std::uint32_t keysym = keysymOf(codePoint);
            // The steps are queued only after the whole chunk has passed, so a refused chunk
            // leaves nothing half typed.
            if (!typable(map, keysym)) return false;
            steps.push_back({keysym, {}});
        }
    }
    enqueue(std::move(steps));
    return true;
}

bool X11InputInjector::press(const X11KeyPress& key) {
    KeyboardMap map;
    const std::uint32_t keysym = keysymNamed(key.keysym);
    if (keysym == kNoSymbol || !readKeymap(map) || !typable(map, keysym)) return false;
    Step step{keysym, {}};
    for (const QString& name : key.modifiers) {
        const std::uint32_t modifier = keysymNamed(name);
        const auto place = placeOf(map, modifier);
        // expand() presses a modifier by its bare keycode, so one that itself needs Shift is
        // refused.
        if (!place || place->shift) return false;
        step.modifiers.push_back(modifier);
    }
    enqueue({step});
    return true;
}

void X11InputInjector::enqueue(std::vector<Step> steps) {
    for (Step& step : steps) steps_.push_back(std::move(step));
    // At most one pump is pending at a time. A second chain of timers would send events between
    // those of the first and break the gap between keys.
    if (!pumping_) pumpAfter(std::chrono::microseconds(0));
}

void X11InputInjector::pumpAfter(std::chrono::microseconds delay) {
    pumping_ = true;
    scheduler_.after(delay, [this] {
        pumping_ = false;
        pump();
    });
}

void X11InputInjector::pump() {
    if (events_.empty()) {
        while (!steps_.empty()) {
            std::chrono::microseconds wait{0};
            if (!expand(steps_.front(), wait)) {
                // The step stays at the front while it waits, so the characters keep their order.
                if (wait.count() > 0) return pumpAfter(wait);
                // The map changed under it and no key can be had: left out.
                steps_.pop_front();
                continue;
            }
            steps_.pop_front();
            // A keycode lent just now: the apps hear of the new map first.
            if (wait.count() > 0) return pumpAfter(wait);
            break;
        }
    }
    if (events_.empty()) {
        // Lent keycodes are emptied once the apps have read their keys.
        const std::uint64_t last = sent_;
        if (!lent_.empty()) {
            scheduler_.after(platform::delaySeconds(kLentHoldSeconds), [this, last] {
                // sent_ tells whether a key went out during the hold. If so, this timer does
                // nothing, and the pump that next finds the queues empty sets a new one.
                if (last == sent_ && steps_.empty() && events_.empty()) restore();
            });
        }
        return;
    }
    send(events_.front());
    events_.pop_front();
    pumpAfter(kKeyGap);
}

// Turns a step into key events using the map as it is now. On false, a positive wait means try
// again later and zero means the step cannot be typed. On true, a positive wait means a keycode
// was just remapped and its events must be held back that long. An "A" on a shifted key becomes
// Shift down, key down, key up, Shift up.
bool X11InputInjector::expand(const Step& step, std::chrono::microseconds& wait) {
    KeyboardMap map;
    if (!readKeymap(map)) return false;
    std::vector<std::uint8_t> held;
    for (const std::uint32_t modifier : step.modifiers) {
        const auto place = placeOf(map, modifier);
        if (!place) return false;
        held.push_back(place->keycode);
    }
    auto place = placeFor(map, step.keysym);
    if (!place) {
        const double now = clock_.uptime();
        const SpareChoice spare = chooseSpare(map, lent_, step.keysym, now, kLentHoldSeconds);
        if (spare.keycode == 0) {
            wait = platform::delaySeconds(spare.waitSeconds);
            return false;
        }
        if (spare.remap) {
            // The key gives the character with Shift held or not.
            std::vector<xcb_keysym_t> syms(map.perKeycode, kNoSymbol);
            syms[0] = step.keysym;
            if (syms.size() > 1) syms[1] = step.keysym;
            xcb_change_keyboard_mapping(connection_, 1, spare.keycode, map.perKeycode, syms.data());
            // Every app has the map's change queued before the key's events.
            sync();
            wait = kKeyGap;
        }
        // Recorded also when the keycode already carried this character, so its hold starts anew.
        lent_[spare.keycode] = LentKey{step.keysym, now};
        place = KeyPlace{spare.keycode, false};
    }
    if (place->shift) {
        const auto shift = placeOf(map, kShift);
        if (!shift) return false;
        // Shift may already be among the step's modifiers; it is pressed and released only once.
        if (std::find(held.begin(), held.end(), shift->keycode) == held.end()) held.push_back(shift->keycode);
    }
    for (const std::uint8_t keycode : held) events_.push_back({keycode, true});
    events_.push_back({place->keycode, true});
    events_.push_back({place->keycode, false});
    // Modifiers are released after the key and in reverse order, so the key is read with all of
    // them held.
    for (auto keycode = held.rbegin(); keycode != held.rend(); ++keycode) events_.push_back({*keycode, false});
    return true;
}

void X11InputInjector::send(const Event& event) {
    xcb_test_fake_input(connection_, event.down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, event.keycode, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
    // Sent before the gap begins, not when the connection's buffer fills.
    sync();
    ++sent_;
    // Each use of a lent keycode, press or release, extends its hold.
    if (const auto lent = lent_.find(event.keycode); lent != lent_.end()) lent->second.lastUsedAt = clock_.uptime();
}

// Waits for a reply whose content does not matter: the server handles a connection's requests in
// order, so once it arrives all earlier ones have been processed.
void X11InputInjector::sync() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void X11InputInjector::restore() {
    if (lent_.empty()) return;
    KeyboardMap map;
    if (readKeymap(map)) {
        // The row must be as wide as the current map, which is why the map is read again. If that
        // fails, the lent keycodes are forgotten without being emptied.
        const std::vector<xcb_keysym_t> empty(map.perKeycode, kNoSymbol);
        for (const auto& [keycode, key] : lent_) {
            xcb_change_keyboard_mapping(connection_, 1, keycode, map.perKeycode, empty.data());
        }
        sync();
    }
    lent_.clear();
}

// Opens a connection just for this question and closes it again, so it can be asked without an
// injector. An empty name means $DISPLAY.
bool inputSynthesisAvailable(const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    bool present = false;
    if (c != nullptr && xcb_connection_has_error(c) == 0) {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_test_id);
        present = extension != nullptr && extension->present != 0;
    }
    if (c != nullptr) xcb_disconnect(c);
    return present;
}

}  // namespace zivo::host::desktop_control
