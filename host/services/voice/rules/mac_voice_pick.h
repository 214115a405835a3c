#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace zivo::host::voice::ZivoMacVoicePick {

// One installed system voice as the picker sees it.
struct Candidate {
    QString identifier;
    QString language;            // e.g. "en-GB"
    std::optional<bool> female;  // none: the system gives no gender
    int quality = 1;             // 1 default, 2 enhanced, 3 premium
    bool operator==(const Candidate&) const = default;
};

// The English voice that speaks for the wanted gender: the gender counts most,
// then British English, then quality; the earliest wins a tie. None when no
// English voice is left.
std::optional<QString> best(const std::vector<Candidate>& candidates, bool wantedFemale);

}  // namespace zivo::host::voice::ZivoMacVoicePick
