#pragma once

// The `zivo/permissions` channel between the host's permission service and
// the app's permission gate. Every answer of the host that reads the status
// is the status map below; a host without the service answers not
// implemented, and the gate then never holds the user.
namespace zivo::channels::permissions {

inline constexpr const char* kName = "zivo/permissions";

// Methods the app calls on the host.
namespace host_method {
// No arguments; answers the status map.
inline constexpr const char* kStatus = "status";
// {kind}: asks for the permission, or opens its pane once decided; answers
// the status map (empty when the service is gone).
inline constexpr const char* kRequest = "request";
// {kind}: opens the permission's pane; answers whether it could.
inline constexpr const char* kOpenSettings = "openSettings";
// No arguments; resets the app's Accessibility entry.
inline constexpr const char* kRepairAccessibility = "repairAccessibility";
// No arguments; reopens the app as a new instance and quits.
inline constexpr const char* kRelaunch = "relaunch";
// No arguments; answers {ok: true, path} or {ok: false, error}.
inline constexpr const char* kMoveToApplications = "moveToApplications";
// {prompt}: whether the host may control the desktop, asking the user first
// when `prompt` is true; answers {accessibility, trusted}.
inline constexpr const char* kControlPermissions = "controlPermissions";
}  // namespace host_method

// Events the host sends.
namespace app_method {
// No arguments: the app became active again; the answer is ignored.
inline constexpr const char* kChanged = "changed";
}  // namespace app_method

namespace key {
// request and openSettings: the permission's name.
inline constexpr const char* kKind = "kind";
// controlPermissions' argument.
inline constexpr const char* kPrompt = "prompt";
// The status map's state texts, one under each permission's name.
inline constexpr const char* kMicrophone = "microphone";
inline constexpr const char* kSpeech = "speech";
inline constexpr const char* kAccessibility = "accessibility";
inline constexpr const char* kNotifications = "notifications";
inline constexpr const char* kAutomation = "automation";
inline constexpr const char* kMail = "mail";
// The rest of the status map: {ax: {trusted, probe, usable, everTrusted,
// signatureChanged, requirement, bundleId, bundlePath}, location: {kind,
// path, noPrompt}}.
inline constexpr const char* kAx = "ax";
// Also in controlPermissions' answer, with `accessibility`.
inline constexpr const char* kTrusted = "trusted";
inline constexpr const char* kProbe = "probe";
inline constexpr const char* kUsable = "usable";
inline constexpr const char* kEverTrusted = "everTrusted";
inline constexpr const char* kSignatureChanged = "signatureChanged";
inline constexpr const char* kRequirement = "requirement";
inline constexpr const char* kBundleId = "bundleId";
inline constexpr const char* kBundlePath = "bundlePath";
inline constexpr const char* kLocation = "location";
inline constexpr const char* kLocationKind = "kind";
inline constexpr const char* kLocationPath = "path";
inline constexpr const char* kNoPrompt = "noPrompt";
// The answer of moveToApplications.
inline constexpr const char* kOk = "ok";
inline constexpr const char* kPath = "path";
inline constexpr const char* kError = "error";
}  // namespace key

}  // namespace zivo::channels::permissions
