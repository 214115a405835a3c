#pragma once

#include "app/base/listenable.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace zivo::voice {

// Dictation as the reminder screens use it: one run at a time, its partial
// words while it runs, its final words at the end.
class Dictation {
public:
    virtual ~Dictation() = default;
    // The final words, or none.
    virtual QCoro::Task<std::optional<QString>> listen() = 0;
    virtual Broadcast<QString>& partials() = 0;
    // Ends the run with the words heard so far.
    virtual QCoro::Task<void> stop() = 0;
    // Ends the run with none.
    virtual QCoro::Task<void> cancel() = 0;
    virtual std::optional<QString> lastError() const = 0;
};

}  // namespace zivo::voice
