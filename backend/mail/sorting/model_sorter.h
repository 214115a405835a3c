#pragma once
// The process's one model sorter: it holds the model client and sorts the
// messages the rules were unsure of, within the day's cap.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/mail/message/classification.h"
#include "backend/mail/message/message_record.h"
#include "backend/mail/sorting/sort_model.h"
#include "backend/store/database.h"

namespace zivo::mail {

class ModelSorter {
public:
    // `switchOn` tells whether the AI switch is on now; it is asked before
    // every use, so turning it off stops mail text leaving at once, even
    // with a client already made.
    ModelSorter(SortModelFactory factory, std::function<bool()> switchOn, UsageRecorder recordUsage);

    // Whether a client exists or can be made now (made then, and kept).
    bool ready();

    // Replaces the results of the unsure messages (by index) the model
    // answers for, in batches, while `use_ai` is on and today's cap has room.
    // A failed call stops sorting; the rest keep their rule results. Runs
    // outside any transaction: a call can take seconds.
    void sort(store::Database& db, const std::vector<MessageRecord>& messages, const std::vector<std::size_t>& unsure,
              std::vector<Classification>& results, const std::string& today);

private:
    std::shared_ptr<SortModel> client();

    SortModelFactory factory_;
    std::function<bool()> switchOn_;
    UsageRecorder recordUsage_;
    std::mutex clientLock_;
    std::shared_ptr<SortModel> client_;
    // One sorting at a time, so two requests cannot both spend the same room
    // left under the cap.
    std::mutex sortLock_;
};

// Rules first, then the model for the unsure ones when a sorter is given.
std::vector<Classification> classifyMessages(store::Database& db, const std::vector<MessageRecord>& messages,
                                             ModelSorter* sorter, const std::string& today);

}  // namespace zivo::mail
