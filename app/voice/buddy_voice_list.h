#pragma once

#include "app/voice/cloud_voice.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace zivo::voice {

// GET endpoint + "/speech/buddy/voices" on a client of its own: at most 2 s
// to connect, 3 s for the answer to start and 3 s between its pieces. Fails
// when the backend cannot be reached, answers an error or is too slow.
QCoro::Task<QList<CloudVoice>> fetchBuddyVoices(QString endpoint);

}  // namespace zivo::voice
