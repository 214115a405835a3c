/*
 * Holds one fixed table that ties short app keys to desktop-file ids and looks rows up in it by
 * key. The table is built once and shared, so references and pointers to its rows stay valid while
 * the program runs. Whether an id is installed is not checked here; the order of a row's ids is
 * their order of preference.
 */
#include "host/services/desktop_control/rules/built_in_apps.h"

namespace zivo::host::desktop_control {

// The local static is built on the first call, and C++ guarantees that this happens once even when
// threads race for it. An id does not identify a row: org.kde.korganizer.desktop stands under both
// "calendar" and "reminders".
const std::vector<BuiltInApp>& apps() {
    // The display names are what a request is matched by; a user never reads
    // them, since the answer names the desktop entry found.
    static const std::vector<BuiltInApp> table = {
        {"photos",
         "Photos",
         {"org.gnome.Photos.desktop", "org.gnome.Shotwell.desktop", "shotwell.desktop", "org.kde.gwenview.desktop",
          "org.gnome.eog.desktop"}},
        {"settings",
         "System Settings",
         {"org.gnome.Settings.desktop", "gnome-control-center.desktop", "systemsettings.desktop",
          "xfce-settings-manager.desktop"}},
        {"safari",
         "Safari",
         {"firefox-esr.desktop", "firefox.desktop", "org.mozilla.firefox.desktop", "chromium.desktop",
          "google-chrome.desktop", "org.gnome.Epiphany.desktop"}},
        {"finder",
         "Finder",
         {"org.gnome.Nautilus.desktop", "nautilus.desktop", "org.kde.dolphin.desktop", "thunar.desktop", "nemo.desktop",
          "pcmanfm.desktop", "caja.desktop"}},
        {"notes",
         "Apple Notes",
         {"org.gnome.Notes.desktop", "bijiben.desktop", "org.kde.knotes.desktop", "xpad.desktop"}},
        {"calculator",
         "Calculator",
         {"org.gnome.Calculator.desktop", "gnome-calculator.desktop", "org.kde.kcalc.desktop", "galculator.desktop",
          "mate-calc.desktop"}},
        {"calendar",
         "Calendar",
         {"org.gnome.Calendar.desktop", "gnome-calendar.desktop", "org.kde.korganizer.desktop"}},
        {"reminders", "Reminders", {"org.gnome.Todo.desktop", "gnome-todo.desktop", "org.kde.korganizer.desktop"}},
        {"music",
         "Music",
         {"org.gnome.Music.desktop", "org.gnome.Rhythmbox3.desktop", "rhythmbox.desktop", "org.kde.elisa.desktop",
          "audacious.desktop"}},
        {"textedit",
         "TextEdit",
         {"org.gnome.TextEditor.desktop", "org.gnome.gedit.desktop", "gedit.desktop", "org.kde.kate.desktop",
          "org.kde.kwrite.desktop", "mousepad.desktop", "pluma.desktop"}},
    };
    return table;
}

// Case counts: "safari" gives the row whose ids start with firefox-esr.desktop, "Safari" gives
// null. The caller must check for null and does not own the row.
const BuiltInApp* builtInApp(const QString& key) {
    // The row must be bound by reference, since the address returned has to be that of the table's
    // row and not of a loop copy.
    for (const BuiltInApp& row : apps()) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

}  // namespace zivo::host::desktop_control
