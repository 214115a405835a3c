/*
 * Sorts messages by rules first and lets the hosted model overwrite the results the rules were
 * unsure of. classifyMessages builds one result per message and a list of unsure indexes;
 * ModelSorter::sort sends those in batches and writes answers back through the same indexes. The
 * client is made once and shared, under a lock separate from the one that serialises sorting.
 */
#include "backend/mail/sorting/model_sorter.h"

#include <algorithm>

#include "backend/mail/sorting/sender_verdicts.h"
#include "backend/mail/sorting/sort_request.h"
#include "backend/mail/store/ai_count.h"
#include "backend/mail/store/message_store.h"
#include "backend/mail/store/settings_store.h"

namespace zivo::mail {

ModelSorter::ModelSorter(SortModelFactory factory, std::function<bool()> switchOn, UsageRecorder recordUsage)
    : factory_(std::move(factory)), switchOn_(std::move(switchOn)), recordUsage_(std::move(recordUsage)) {}

std::shared_ptr<SortModel> ModelSorter::client() {
    // The switch is asked before the kept client is looked at, so a client made earlier is not
    // handed out while it is off. An empty switchOn_ counts as on.
    if (switchOn_ && !switchOn_()) return nullptr;
    std::lock_guard guard(clientLock_);
    // Under the lock, concurrent callers cannot make two clients. A null from the factory is not
    // remembered, so the next call tries again.
    if (!client_ && factory_) client_ = factory_();
    return client_;
}

bool ModelSorter::ready() {
    return client() != nullptr;
}

void ModelSorter::sort(store::Database& db, const std::vector<MessageRecord>& messages,
                       const std::vector<std::size_t>& unsure, std::vector<Classification>& results,
                       const std::string& today) {
    if (unsure.empty()) return;
    const nlohmann::json settings = readSettings(db);
    if (settings["use_ai"] != true) return;
    // Taken before the day's use is read and held through the calls, so the room computed below
    // stays true for this sorter.
    std::lock_guard sorting(sortLock_);
    const std::size_t room = roomLeft(settings["ai_daily_cap"].get<int>(), aiUsedOn(db, today));
    if (room == 0) return;
    const auto model = client();
    if (!model) return;

    // The cap counts messages, not requests. With unsure {2, 5, 7} and room for 2, only messages 2
    // and 5 are sent and 7 keeps its rule result.
    const std::size_t count = std::min(unsure.size(), room);
    for (std::size_t start = 0; start < count; start += kSortBatch) {
        const std::size_t size = std::min(kSortBatch, count - start);
        std::vector<const MessageRecord*> batch;
        for (std::size_t i = 0; i < size; ++i) batch.push_back(&messages[unsure[start + i]]);
        ModelAnswer answer;
        try {
            answer = model->respond(sortRequestBody(sortInput(batch)));
        } catch (const std::exception&) {
            // Results written from earlier batches stay; this batch and the later ones keep what
            // the rules gave.
            return;
        }
        // The service answered, so the call is paid for: it counts against the
        // cap and its usage is kept even when the answer is unusable.
        addAiUse(db, today, static_cast<int>(size));
        if (recordUsage_) recordUsage_(db, kSortModel, answer.usage);
        const auto items = readSortAnswer(answer.outputText, size);
        if (!items) return;
        for (const SortedItem& item : *items) {
            // item.n is a position within the batch, from 0. With unsure {2, 5, 7}, start 0 and n
            // 1, unsure[1] is 5, so results[5] changes.
            Classification& result = results[unsure[start + item.n]];
            result.label = item.label;
            result.reason = item.reason;
            result.summary = item.summary;
            result.reminder = item.reminder;
            result.source = "ai";
        }
    }
}

std::vector<Classification> classifyMessages(store::Database& db, const std::vector<MessageRecord>& messages,
                                             ModelSorter* sorter, const std::string& today) {
    const SenderKnowledge senders = loadSenders(db);
    std::vector<Classification> results;
    std::vector<std::size_t> unsure;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        RuleResult sorted = rules(messages[i], senders);
        if (!sorted.sure) unsure.push_back(i);
        // Exactly one result is added per message, sure or not, so results[i] belongs to
        // messages[i]; sort relies on this. The subject serves as summary until the model replaces
        // it.
        results.push_back(
            {std::move(sorted.label), std::move(sorted.reason), "rules", messages[i].subject, std::nullopt});
    }
    if (sorter) sorter->sort(db, messages, unsure, results, today);
    return results;
}

}  // namespace zivo::mail
