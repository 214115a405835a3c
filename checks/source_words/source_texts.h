#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::checks {

// One text as the program carries it: a string literal, with the literals that
// follow it across nothing but blanks and comments joined on, as the compiler
// joins them, so a sentence split over lines is read whole.
struct SourceText {
    int line = 0;  // where the text starts, counted from 1
    std::string text;
};

// cpp: C++ string literals, raw ones included (character literals and digit
// separators are skipped). script: a browser script's '…', "…" and `…` strings.
// markup: every line of a page outside its <!-- comments -->.
enum class SourceLanguage { cpp, script, markup };

// How a file's texts are read, by its name; nothing for a file that holds no
// texts a user meets.
std::optional<SourceLanguage> languageOf(std::string_view fileName);

// The texts of one file, in order; comments are never texts.
std::vector<SourceText> textsIn(std::string_view source, SourceLanguage language);

}  // namespace zivo::checks
