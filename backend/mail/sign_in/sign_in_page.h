#pragma once

#include <string>
#include <string_view>

namespace zivo::mail {

// The small page the browser shows after a sign-in redirect: titled
// "Zivo · " and the heading, a round mark ("✓" after success, "!" otherwise),
// the heading, the text and, when given, the signed-in address on a line of
// its own, every text HTML-escaped, in the system's light or dark appearance;
// it closes its window after 1500 ms.
std::string signInPage(std::string_view heading, std::string_view text, bool success, std::string_view address = {});

// Text safe inside HTML elements and attribute values.
std::string htmlEscaped(std::string_view text);

}  // namespace zivo::mail
