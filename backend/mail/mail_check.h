#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/mail/store/mail_provider.h"
#include "backend/store/database.h"

namespace zivo::mail {

class ModelSorter;

struct CheckResult {
    nlohmann::json newImportant = nlohmann::json::array();  // described, snippets included
    int fetched = 0;
    std::vector<std::string> problems;
};

// Takes in the host's Apple Mail items (a list, or nothing) and the new mail
// of every other account from its kind's provider, stores them sorted, and
// answers the important mail not announced before; afterwards
// every stored message counts as announced. The first mail of an account
// only fills the store. An account that fails is reported in `problems` and
// in its status, and the others go on. The writes are one transaction, so two overlapping
// checks cannot announce a message twice. New messages the rules are unsure
// of go to the model through `sorter` when one is given; `today` is the local
// day its count is kept for.
CheckResult check(store::Database& db, const std::optional<nlohmann::json>& appleItems, double now,
                  const MailProviders& providers = {}, ModelSorter* sorter = nullptr, const std::string& today = {});

}  // namespace zivo::mail
