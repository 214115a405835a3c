#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace zivo::host {

// The host's defaults keys the permission service keeps: set the first time
// keyboard control is found usable, and the fingerprint of the program it
// was last usable under.
inline constexpr const char* kEverTrustedKey = "ZivoAXEverTrusted";
inline constexpr const char* kTrustedRequirementKey = "ZivoAXTrustedRequirement";

// What was stored before a reading.
struct StoredTrust {
    bool everTrusted = false;
    std::optional<QString> requirement;
};

// Whether keyboard control works: the user's opt-in (`trusted`) and an
// accessibility read of another app (`probe`: "ok", "apiDisabled",
// "cannotComplete" or "other").
struct AccessibilityFacts {
    bool trusted = false;
    QString probe;
    bool usable = false;
    bool everTrusted = false;
    bool signatureChanged = false;
    QString requirement;
};

// The facts, and what to store: when usable, everTrusted becomes true and a
// non-empty requirement is remembered. The program changed since it was
// last usable when it is not usable now and a remembered requirement differs
// from a non-empty current one.
AccessibilityFacts accessibilityFacts(bool trusted, const QString& probe, const QString& requirement,
                                      StoredTrust& stored);

// The user's Applications folder, where the move copies the program.
QString applicationsFolder(const QString& home);

// The shell script that waits until the process is gone and then starts the
// program given as its $0; the path never enters the script text.
QString relaunchScript(std::int64_t pid);

}  // namespace zivo::host
