/*
 * Reads the text of a desktop entry line by line and returns the app name it shows, or nothing.
 * Values are gathered while inside the [Desktop Entry] group and judged together at the end, so
 * the order of the keys does not matter.
 */
#include "backend/mac_actions/desktop_entry.h"

#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mac_actions {
namespace {

// Undo the escapes the desktop entry format allows in string values.
std::string unescape(std::string_view value) {
    // A backslash at the very end and an unknown escape such as "\;" are both kept as written, so
    // no character is lost.
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        switch (value[++i]) {
            case 's':
                out.push_back(' ');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '\\':
                out.push_back('\\');
                break;
            default:
                out.push_back('\\');
                out.push_back(value[i]);
                break;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> desktopEntryAppName(std::string_view fileText) {
    bool inEntry = false;
    std::optional<std::string> name;
    std::string type;
    bool hidden = false;
    std::size_t pos = 0;
    // With <= a last line without a newline is read too; pos then lands past the size and the loop
    // ends.
    while (pos <= fileText.size()) {
        std::size_t end = fileText.find('\n', pos);
        if (end == std::string_view::npos) end = fileText.size();
        const std::string line = text::strip(fileText.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.starts_with("#")) continue;
        if (line.starts_with("[")) {
            // Only the first group counts; later groups are actions of the app.
            if (inEntry) break;
            // Groups ahead of [Desktop Entry] are skipped, as inEntry stays false until its header
            // is met.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = text::strip(std::string_view(line).substr(0, eq));
        const std::string value = text::strip(std::string_view(line).substr(eq + 1));
        // Keys must match exactly, so "Name[de]" does not replace "Name". A repeated Name
        // overwrites the earlier one.
        if (key == "Name")
            name = text::sanitizeUtf8(unescape(value));
        else if (key == "Type")
            type = value;
        else if ((key == "NoDisplay" || key == "Hidden") && value == "true")
            hidden = true;
    }
    if (hidden || type != "Application" || !name) return std::nullopt;
    // Trimmed again because unescaping can add blanks: "\sFiles" becomes " Files", and a name made
    // of "\s" alone counts as missing.
    std::string cleaned = text::strip(*name);
    if (cleaned.empty()) return std::nullopt;
    return cleaned;
}

}  // namespace zivo::mac_actions
