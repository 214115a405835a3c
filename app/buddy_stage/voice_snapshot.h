#pragma once

#include <QString>

namespace zivo::buddy_stage {

// The assistant's voice state as the home window reports it to the buddy.
struct VoiceSnapshot {
    bool enabled = false;  // hands-free listening is on
    // The listening mode: "control" and "talk" matter here.
    QString mode = QStringLiteral("wake");
    bool wake = false;  // a wake phrase was heard in this utterance
    // What was said so far after the wake phrase (else the whole
    // transcript), trimmed.
    QString request;
    bool thinking = false;  // a request is answered and nothing is spoken
    // The system voice speaks a reply (not the cloud voice, which drives the
    // mouth itself).
    bool speaking = false;
    bool followUp = false;      // open for a follow-up without the wake phrase
    bool conversation = false;  // a back-and-forth runs in "talk" mode
    QString reply;              // what is spoken while `speaking`

    bool operator==(const VoiceSnapshot&) const = default;

    // For logs: every field but the reply, which may be long and private.
    QString toString() const;
};

}  // namespace zivo::buddy_stage
