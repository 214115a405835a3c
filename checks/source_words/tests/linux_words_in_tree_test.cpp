/*
 * Scans the source tree itself for texts that name another desktop. Each file that languageOf
 * accepts, outside test and benchmark folders, is split into texts, and macWordIn judges each one.
 * A hit is either matched to a row of the allowance table or collected for the report. The checks
 * come after the whole walk, so one run lists all findings, and a row that nothing needed fails
 * the test as well.
 */
#include "checks/source_words/mac_words.h"
#include "checks/source_words/source_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::checks {
namespace {

namespace fs = std::filesystem;

// Texts that keep another desktop's word because no user reads them as a
// sentence: what goes over a wire or into a file, and what recognises the
// words a user types. A text is let through when its file is `file` and it
// holds `fragment`.
struct Allowed {
    // The whole path from the root, with forward slashes; it is compared for equality, so a moved
    // file needs its row changed.
    std::string_view file;
    // Looked for anywhere in the text, case as written.
    std::string_view fragment;
    // For the reader of the table; matching goes by the other two fields.
    std::string_view reason;
};

constexpr Allowed kAllowed[] = {
    {"app/supervision/backend_mode.h", "launchd", "the backend mode's stored and logged name"},
    {"backend/mac_actions/tables.h", "Safari",
     "the default browser's name in the actions and the model's browser tool"},
    {"host/services/desktop_control/rules/built_in_apps.cpp", "Safari",
     "a built-in app's name that requests are matched by; the answer names the desktop entry found"},
    {"host/services/desktop_control/rules/built_in_apps.cpp", "Finder",
     "a built-in app's name that requests are matched by; the answer names the desktop entry found"},
    {"host/services/desktop_control/rules/built_in_apps.cpp", "TextEdit",
     "a built-in app's name that requests are matched by; the answer names the desktop entry found"},
};

// The folders whose texts a user reads or hears; tests and benchmarks are
// read by developers only.
constexpr std::string_view kScanned[] = {"app", "host", "backend", "platform"};

// Compares whole path parts: "app/tests/a.cpp" is skipped, "app/latest/a.cpp" is not.
bool readByDevelopersOnly(const fs::path& relative) {
    for (const fs::path& part : relative) {
        if (part == "tests" || part == "bench") return true;
    }
    return false;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LinuxWordsInTree, NoTextNamesAnotherDesktop) {
    const char* root = std::getenv("ZIVO_SOURCE_ROOT");
    ASSERT_NE(root, nullptr) << "ZIVO_SOURCE_ROOT names the source tree to read";
    // Holds the addresses of rows, so the loops over kAllowed must go by reference; a copied row
    // would never be found again.
    std::set<const Allowed*> used;
    std::vector<std::string> found;
    std::size_t filesRead = 0;
    for (const std::string_view folder : kScanned) {
        // A scanned folder that does not exist makes the iterator throw, which fails the test
        // rather than passing over the folder.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(root) / folder)) {
            if (!entry.is_regular_file()) continue;
            // Taken relative to the root, so a checkout that lies below a folder named "tests" is
            // still read.
            const fs::path relative = fs::relative(entry.path(), root);
            const std::optional<SourceLanguage> language = languageOf(relative.generic_string());
            if (!language || readByDevelopersOnly(relative)) continue;
            ++filesRead;
            // The file's contents are a temporary; the loop may outlast it because each SourceText
            // owns its string.
            for (const SourceText& text : textsIn(contents(entry.path()), *language)) {
                const std::optional<std::string_view> word = macWordIn(text.text);
                if (!word) continue;
                const Allowed* allowed = nullptr;
                for (const Allowed& row : kAllowed) {
                    // If several rows fit one text, the last of them counts as used.
                    if (relative.generic_string() == row.file && text.text.find(row.fragment) != std::string::npos) {
                        allowed = &row;
                    }
                }
                if (allowed) {
                    used.insert(allowed);
                    continue;
                }
                found.push_back(relative.generic_string() + ":" + std::to_string(text.line) + ": \"" + text.text +
                                "\" says \"" + std::string(*word) + "\"");
            }
        }
    }
    // A scan that reads nothing also finds nothing, so an empty result counts only with more than
    // 100 files behind it.
    EXPECT_GT(filesRead, 100u) << "the scan read almost nothing: is ZIVO_SOURCE_ROOT the source tree?";
    std::string report;
    for (const std::string& line : found) report += line + "\n";
    EXPECT_TRUE(found.empty()) << "Texts naming another desktop (use the Linux words of the README's glossary, or "
                                  "allow a wire value with its reason):\n"
                               << report;
    // Keeps the table from outliving its texts: once the last text that needed a row is gone, the
    // row must go too.
    for (const Allowed& row : kAllowed) {
        EXPECT_TRUE(used.contains(&row)) << "no text needs the allowance for \"" << row.fragment << "\" in " << row.file
                                         << " any more";
    }
}

}  // namespace
}  // namespace zivo::checks
