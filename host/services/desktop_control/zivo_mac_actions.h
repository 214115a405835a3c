#pragma once

#include "engine/encodable_value.h"

#include <QString>

#include <functional>

namespace zivo::host::desktop_control {

// The executor of one `mac_action`: reads its kind and hands the action to
// the one who carries out that kind, in the fixed order of the kinds. A kind
// nobody carries out (also one whose carrier is not built yet) is answered
// at once with success false and "That action isn’t supported yet.". Every
// action ends in exactly one answer through its callback.
class ZivoMacActions {
public:
    using Answer = std::function<void(engine::EncodableMap)>;
    // Carries out one action of its kinds: the kind, the action's texts, the
    // callback for its one answer.
    using Carrier = std::function<void(const QString& kind, const engine::EncodableMap& action, Answer answer)>;

    // Who carries out each group of kinds; an empty one leaves its kinds
    // unsupported.
    struct Carriers {
        Carrier status;
        Carrier runWorkflow;
        Carrier openFolder;
        Carrier appActions;
        Carrier webSearch;
        Carrier openUrl;
    };

    explicit ZivoMacActions(Carriers carriers) : carriers_(std::move(carriers)) {}

    // `action`: the channel's arguments already flattened to texts.
    void perform(const engine::EncodableMap& action, Answer result) const;

    // The answer map: `success` and `message`.
    static engine::EncodableMap answer(bool success, const QString& message);

private:
    Carriers carriers_;
};

}  // namespace zivo::host::desktop_control
