#pragma once

#include <string>
#include <vector>

namespace zivo::mail {

// The lower-case addresses of a To or Cc header's value ("Ann <a@x.org>,
// b@y.org", groups included), in order.
std::vector<std::string> headerAddresses(const std::string& value);

}  // namespace zivo::mail
