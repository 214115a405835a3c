#include "host/services/desktop_control/x11_input_injector.h"

#include "host/services/desktop_control/rules/graphemes.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace zivo::host::desktop_control {
namespace {

constexpr std::uint32_t kNoSymbol = 0;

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
    if (name.size() == 1 && name[0].unicode() >= 0x20 && name[0].unicode() < 0x7f) return name[0].unicode();
    return kNoSymbol;
}

// A character's keysym: Latin-1 as itself, the rest in the Unicode range.
std::uint32_t keysymOf(char32_t codePoint) {
    if (codePoint == U'\n' || codePoint == U'\r') return 0xff0d;
    if (codePoint == U'\t') return 0xff09;
    if ((codePoint >= 0x20 && codePoint < 0x7f) || (codePoint >= 0xa0 && codePoint <= 0xff)) return codePoint;
    return 0x01000000 | codePoint;
}

template <typename T>
std::unique_ptr<T, decltype(&std::free)> own(T* reply) {
    return {reply, &std::free};
}

}  // namespace

X11InputInjector::X11InputInjector(platform::Scheduler& scheduler, const QString& display) : scheduler_(scheduler) {
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    if (c == nullptr || xcb_connection_has_error(c) != 0) {
        if (c != nullptr) xcb_disconnect(c);
        return;
    }
    connection_ = c;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_test_id);
    xtest_ = extension != nullptr && extension->present != 0;
}

X11InputInjector::~X11InputInjector() {
    if (connection_ == nullptr) return;
    restore();
    xcb_disconnect(connection_);
}

bool X11InputInjector::readKeymap(Keymap& map) {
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

std::uint8_t X11InputInjector::keycodeFor(const Keymap& map, std::uint32_t keysym) const {
    for (std::size_t i = 0; i * map.perKeycode < map.keysyms.size(); ++i) {
        if (map.keysyms[i * map.perKeycode] == keysym) return static_cast<std::uint8_t>(map.first + i);
    }
    return 0;
}

std::uint8_t X11InputInjector::borrow(Keymap& map, std::uint32_t keysym) {
    for (const auto& [keycode, held] : borrowed_) {
        if (held == keysym) return keycode;
    }
    // The empty keycodes, and those this injector borrowed before.
    std::vector<std::uint8_t> spare;
    for (std::size_t i = 0; i * map.perKeycode < map.keysyms.size(); ++i) {
        const auto keycode = static_cast<std::uint8_t>(map.first + i);
        bool empty = true;
        for (std::size_t k = 0; k < map.perKeycode; ++k) empty = empty && map.keysyms[i * map.perKeycode + k] == 0;
        if (empty || borrowed_.count(keycode) != 0) spare.push_back(keycode);
    }
    if (spare.empty()) return 0;
    // Taken in turn, so a keycode typed a moment ago keeps its keysym while
    // the app in front may still be reading it.
    const std::uint8_t keycode = spare[nextSpare_++ % spare.size()];
    std::vector<xcb_keysym_t> syms(map.perKeycode, kNoSymbol);
    syms[0] = keysym;
    if (syms.size() > 1) syms[1] = keysym;
    xcb_change_keyboard_mapping(connection_, 1, keycode, map.perKeycode, syms.data());
    const std::size_t at = static_cast<std::size_t>(keycode - map.first) * map.perKeycode;
    std::copy(syms.begin(), syms.end(), map.keysyms.begin() + static_cast<std::ptrdiff_t>(at));
    borrowed_[keycode] = keysym;
    sync();
    return keycode;
}

void X11InputInjector::tap(std::uint8_t keycode, bool down) {
    xcb_test_fake_input(connection_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
}

void X11InputInjector::sync() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool X11InputInjector::type(const QString& chunk) {
    Keymap map;
    if (chunk.isEmpty() || !readKeymap(map)) return false;
    std::vector<std::uint32_t> keysyms;
    for (const QString& character : graphemes(chunk)) {
        for (const char32_t codePoint : character.toUcs4()) keysyms.push_back(keysymOf(codePoint));
    }
    for (const std::uint32_t keysym : keysyms) {
        const std::uint8_t keycode = borrow(map, keysym);
        if (keycode == 0) return false;
        tap(keycode, true);
        tap(keycode, false);
        sync();
    }
    const std::uint64_t typing = ++typing_;
    scheduler_.after(std::chrono::seconds(1), [this, typing] {
        if (typing == typing_) restore();
    });
    return true;
}

bool X11InputInjector::press(const X11KeyPress& key) {
    Keymap map;
    const std::uint32_t keysym = keysymNamed(key.keysym);
    if (keysym == kNoSymbol || !readKeymap(map)) return false;
    std::vector<std::uint8_t> modifiers;
    for (const QString& name : key.modifiers) {
        const std::uint8_t keycode = keycodeFor(map, keysymNamed(name));
        if (keycode == 0) return false;
        modifiers.push_back(keycode);
    }
    std::uint8_t keycode = keycodeFor(map, keysym);
    if (keycode == 0) keycode = borrow(map, keysym);
    if (keycode == 0) return false;
    for (const std::uint8_t modifier : modifiers) tap(modifier, true);
    tap(keycode, true);
    tap(keycode, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) tap(*it, false);
    sync();
    return true;
}

void X11InputInjector::restore() {
    if (borrowed_.empty()) return;
    Keymap map;
    if (readKeymap(map)) {
        const std::vector<xcb_keysym_t> empty(map.perKeycode, kNoSymbol);
        for (const auto& [keycode, keysym] : borrowed_) {
            xcb_change_keyboard_mapping(connection_, 1, keycode, map.perKeycode, empty.data());
        }
        sync();
    }
    borrowed_.clear();
}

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
