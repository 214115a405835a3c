/*
 * Works out the keyboard-control facts from an opt-in, a probe word and two fingerprints, and
 * builds the folder path and shell script for moving and relaunching, without touching a file
 * itself.
 */
#include "host/services/permissions/permission_rules.h"

namespace zivo::host {

AccessibilityFacts accessibilityFacts(bool trusted, const QString& probe, const QString& requirement,
                                      StoredTrust& stored) {
    AccessibilityFacts facts;
    facts.trusted = trusted;
    facts.probe = probe;
    facts.requirement = requirement;
    const std::optional<QString> before = stored.requirement;
    facts.usable = trusted && probe != QLatin1String("apiDisabled");
    if (facts.usable) {
        stored.everTrusted = true;
        if (!requirement.isEmpty()) stored.requirement = requirement;
    }
    facts.everTrusted = stored.everTrusted;
    // Compares with the value held before this call, and an unusable reading never replaces it.
    facts.signatureChanged = !facts.usable && before && !requirement.isEmpty() && *before != requirement;
    return facts;
}

namespace {

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

QString applicationsFolder(const QString& home) {
    return withSlash(home) + QStringLiteral("Applications");
}

QString relaunchScript(std::int64_t pid) {
    // kill -0 sends no signal and only tests that the pid exists.
    return QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 0.2; done; exec \"$0\"").arg(pid);
}

}  // namespace zivo::host
