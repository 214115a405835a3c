#pragma once

#include <string>
#include <string_view>

namespace zivo::mail {

// A "mailto:" link that opens a reply draft in the user's mail program. Every
// part is percent-encoded (the address keeps its "@"), so a crafted sender
// address cannot add recipients, headers or a body; spaces are written "%20".
std::string mailtoLink(std::string_view to, std::string_view subject, std::string_view body);

}  // namespace zivo::mail
