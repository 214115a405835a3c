#pragma once

#include <string>

namespace zivo::mail {

// Whether the text has the form of an account id: a kind (apple, gmail,
// outlook, imap), ":", and 1 to 200 letters, digits or @ . _ + -.
bool isAccountId(const std::string& id);

}  // namespace zivo::mail
