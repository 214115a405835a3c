/*
 * Reads the [Desktop Entry] group of a desktop file in one pass over its text. readEntryGroup cuts
 * the text into trimmed lines and hands each key and value to EntryGroup, which keeps the known
 * ones. The two public readers share that pass: one then filters out entries that are not apps to
 * show, the other returns the fields as they are.
 */
#include "platform/desktop_entry/desktop_entry.h"

#include <algorithm>

namespace zivo::platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The escapes of a string value; a backslash before anything else stays.
struct Escape {
    char written;
    char meant;
};
constexpr Escape kEscapes[] = {{'s', ' '}, {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'\\', '\\'}};

// Unicode's white space in UTF-8. A lead byte never continues another
// character, so a match at either end is that character even beside invalid
// bytes.
constexpr std::string_view kSpaces[] = {
    " ",      "\t",     "\n",     "\v",     "\f",     "\r",     "\u0085", "\u00A0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
    "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

// Cuts white space from both ends until a whole pass over the table finds none, since mixed kinds
// can follow each other in any order. The result is a view into the caller's text.
std::string_view trimmed(std::string_view text) {
    for (bool cut = true; cut;) {
        cut = false;
        for (const std::string_view space : kSpaces) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                cut = true;
            }
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                cut = true;
            }
        }
    }
    return text;
}

std::string unescapedText(std::string_view value) {
    // Unescaped first and trimmed after, so the blanks that escapes make go too: "\sPad\t" becomes
    // "Pad". A name of blanks alone ends up empty.
    return std::string(trimmed(unescapeDesktopEntryValue(value)));
}

std::vector<std::string> listItems(std::string_view value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string_view::npos) end = value.size();
        // Empty items are dropped: ";GNOME;Utility;;" gives GNOME and Utility.
        if (end > start) items.emplace_back(value.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// What the reader has seen of the [Desktop Entry] group so far.
struct EntryGroup {
    DesktopEntryFields fields;
    // A view into the file's text, so it must not be used after that text is gone.
    std::string_view type;
    bool hidden = false;

    // Keys must match exactly, so a localised "Name[fr]" is ignored. When a key repeats, its last
    // value wins, except that nothing resets hidden once it is true.
    void read(std::string_view key, std::string_view value) {
        if (key == "Name") {
            fields.name = unescapedText(value);
        } else if (key == "GenericName") {
            fields.genericName = unescapedText(value);
        } else if (key == "StartupWMClass") {
            fields.startupWMClass = value;
        } else if (key == "Exec") {
            fields.exec = value;
        } else if (key == "MimeType") {
            fields.mimeTypes = listItems(value);
        } else if (key == "Categories") {
            fields.categories = listItems(value);
        } else if (key == "Type") {
            type = value;
        } else if ((key == "NoDisplay" || key == "Hidden") && value == "true") {
            hidden = true;
        }
    }
};

EntryGroup readEntryGroup(std::string_view fileText) {
    if (fileText.starts_with(kByteOrderMark)) fileText.remove_prefix(kByteOrderMark.size());
    bool inEntry = false;
    EntryGroup group;
    std::size_t pos = 0;
    while (pos <= fileText.size()) {
        std::size_t end = fileText.find('\n', pos);
        if (end == std::string_view::npos) end = fileText.size();
        const std::string_view line = trimmed(fileText.substr(pos, end - pos));
        // Moves past the line before the checks below, so each continue goes on with the next
        // line. After a last line without a newline, pos exceeds the size and the loop ends.
        pos = end + 1;
        if (line.empty() || line.starts_with('#')) continue;
        if (line.starts_with('[')) {
            // Only the first group counts; later groups are actions of the app.
            if (inEntry) break;
            // Keys under a group of another name are skipped until [Desktop Entry] is found.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        // The first "=" splits the line, so a value may hold more of them.
        const std::size_t eq = line.find('=');
        if (!inEntry || eq == std::string_view::npos) continue;
        group.read(trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)));
    }
    return group;
}

}  // namespace

std::optional<DesktopEntryFields> readDesktopEntry(std::string_view fileText) {
    EntryGroup group = readEntryGroup(fileText);
    if (group.hidden || group.type != "Application" || group.fields.name.empty()) return std::nullopt;
    return std::move(group.fields);
}

DesktopEntryFields readDesktopEntryFields(std::string_view fileText) {
    return readEntryGroup(fileText).fields;
}

std::string unescapeDesktopEntryValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no partner and is kept. Both characters of a known
        // escape are consumed together, so an escaped backslash followed by "s" gives a backslash
        // and "s", not a space.
        const auto escape = i + 1 < value.size() && value[i] == '\\'
                                ? std::ranges::find(kEscapes, value[i + 1], &Escape::written)
                                : std::ranges::end(kEscapes);
        if (escape == std::ranges::end(kEscapes)) {
            out.push_back(value[i]);
        } else {
            out.push_back(escape->meant);
            ++i;
        }
    }
    return out;
}

}  // namespace zivo::platform
