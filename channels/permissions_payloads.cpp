/*
 * Converts the permission messages between channel maps and structs. A reader first refuses a
 * value that isn't a map, then reads field by field, so one bad field never spoils the others.
 * Writers build their maps through put and putText, which leave absent texts out. The six state
 * texts of Status go through one table in both directions, while its ax and location parts are
 * nested maps.
 */
#include "channels/permissions_payloads.h"

#include "channels/channel_values.h"

#include <array>
#include <utility>

namespace zivo::channels::permissions {

using engine::EncodableMap;
using engine::EncodableValue;
namespace values = channels::values;

namespace {

// Each permission's name and where its state is kept.
constexpr std::array<std::pair<const char*, std::optional<QString> Status::*>, 6> kStates{{
    {key::kMicrophone, &Status::microphone},
    {key::kSpeech, &Status::speech},
    {key::kNotifications, &Status::notifications},
    {key::kAccessibility, &Status::accessibility},
    {key::kAutomation, &Status::automation},
    {key::kMail, &Status::mail},
}};

// The map under `name`; empty when it is missing or not a map.
const EncodableMap& mapField(const EncodableMap& map, const char* name) {
    // The empty map is static because a reference is returned, which must outlive the call.
    // Otherwise the reference points into the caller's map and is good only as long as that map
    // is. Callers can read fields from the result without testing whether the part was there.
    static const EncodableMap empty;
    const EncodableValue* value = values::field(map, name);
    return value && value->asMap() ? *value->asMap() : empty;
}

bool isTrue(const EncodableMap& map, const char* name) {
    // Missing, false and a value of the wrong kind all end up as false here, so a flag is set only
    // by an explicit true.
    return values::boolField(map, name).value_or(false);
}

void put(EncodableMap& map, const char* name, EncodableValue value) {
    // Appends the entry. Callers in this code put a name at most once per map, so no key repeats.
    map.append(EncodableValue(QString::fromLatin1(name)), std::move(value));
}

void putText(EncodableMap& map, const char* name, const std::optional<QString>& text) {
    // An absent text gets no key, which keeps it distinct from an empty one.
    if (text) put(map, name, EncodableValue(*text));
}

}  // namespace

std::optional<PermissionKind> PermissionKind::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    // The name isn't compared with the table above, so an unknown permission is still returned.
    return PermissionKind{values::textField(*value.asMap(), key::kKind)};
}

EncodableMap PermissionKind::toMap() const {
    EncodableMap map;
    put(map, key::kKind, EncodableValue(kind));
    return map;
}

std::optional<Status> Status::fromValue(const EncodableValue& value) {
    // An empty map, unlike a value of another kind, still gives a Status, with its flags false and
    // its texts absent.
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    Status status;
    // The table pairs a key with a pointer to its member, and toMap walks the same table. A new
    // permission needs a member and a row, and the array's size must grow with it.
    for (const auto& [name, field] : kStates) status.*field = values::optionalTextField(map, name);
    const EncodableMap& ax = mapField(map, key::kAx);
    status.trusted = isTrue(ax, key::kTrusted);
    status.probe = values::optionalTextField(ax, key::kProbe);
    status.usable = isTrue(ax, key::kUsable);
    status.everTrusted = isTrue(ax, key::kEverTrusted);
    status.signatureChanged = isTrue(ax, key::kSignatureChanged);
    status.requirement = values::optionalTextField(ax, key::kRequirement);
    status.bundleId = values::optionalTextField(ax, key::kBundleId);
    status.bundlePath = values::optionalTextField(ax, key::kBundlePath);
    const EncodableMap& location = mapField(map, key::kLocation);
    status.locationKind = values::optionalTextField(location, key::kLocationKind);
    status.locationPath = values::optionalTextField(location, key::kLocationPath);
    status.noPrompt = isTrue(location, key::kNoPrompt);
    return status;
}

EncodableMap Status::toMap() const {
    EncodableMap map;
    for (const auto& [name, field] : kStates) putText(map, name, this->*field);
    EncodableMap ax;
    // The four flags are written even when false, so the ax map is always present in what is
    // written.
    put(ax, key::kTrusted, EncodableValue(trusted));
    putText(ax, key::kProbe, probe);
    put(ax, key::kUsable, EncodableValue(usable));
    put(ax, key::kEverTrusted, EncodableValue(everTrusted));
    put(ax, key::kSignatureChanged, EncodableValue(signatureChanged));
    putText(ax, key::kRequirement, requirement);
    putText(ax, key::kBundleId, bundleId);
    putText(ax, key::kBundlePath, bundlePath);
    put(map, key::kAx, EncodableValue(std::move(ax)));
    // The kind decides over the whole part: without one, a path or a set noPrompt isn't written
    // and is lost on the way back.
    if (locationKind) {
        EncodableMap location;
        put(location, key::kLocationKind, EncodableValue(*locationKind));
        putText(location, key::kLocationPath, locationPath);
        put(location, key::kNoPrompt, EncodableValue(noPrompt));
        put(map, key::kLocation, EncodableValue(std::move(location)));
    }
    return map;
}

std::optional<MoveResult> MoveResult::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    // The three fields are read independently; a map without ok counts as a failure even if it
    // carries a path.
    return MoveResult{isTrue(map, key::kOk), values::optionalTextField(map, key::kPath),
                      values::optionalTextField(map, key::kError)};
}

EncodableMap MoveResult::toMap() const {
    EncodableMap map;
    put(map, key::kOk, EncodableValue(ok));
    putText(map, key::kPath, path);
    putText(map, key::kError, error);
    return map;
}

std::optional<ControlPermissions> ControlPermissions::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    // A map missing either flag reads that one as false, so a permission is never assumed.
    return ControlPermissions{isTrue(map, key::kAccessibility), isTrue(map, key::kTrusted)};
}

EncodableMap ControlPermissions::toMap() const {
    EncodableMap map;
    put(map, key::kAccessibility, EncodableValue(accessibility));
    put(map, key::kTrusted, EncodableValue(trusted));
    return map;
}

}  // namespace zivo::channels::permissions
