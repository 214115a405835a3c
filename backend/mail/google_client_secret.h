#pragma once

namespace zivo::mail {

// The secret-store name of the custom Google client's secret: never the
// settings table, a log or an answer.
inline constexpr const char* kGoogleClientSecretAccount = "gmail:client-secret";

}  // namespace zivo::mail
