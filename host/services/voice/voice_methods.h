#pragma once

#include "engine/method_channel.h"

#include <memory>

namespace zivo::host {

class ListeningControl;
class SpeechOutput;
class WakeHud;
class ZivoVoice;

// The method table answering `zivo/voice`: each method the app may call goes
// to the part of the voice it is about (listening, speech or the HUD); the
// memory state for the status menu is set here. Any other name is not
// implemented; nothing answers with an error.
class VoiceMethods {
public:
    using Result = std::unique_ptr<engine::MethodResult>;

    VoiceMethods(ZivoVoice& voice, ListeningControl& listening, SpeechOutput& speech, WakeHud& hud);
    VoiceMethods(const VoiceMethods&) = delete;
    VoiceMethods& operator=(const VoiceMethods&) = delete;

    void dispatch(const engine::MethodCall& call, Result result);

private:
    template <typename Part>
    using PartMethod = void (Part::*)(const engine::EncodableValue& args, Result result);
    using Handler = void (*)(VoiceMethods& methods, const engine::EncodableValue& args, Result result);
    struct Row {
        const char* method;
        Handler handler;
    };
    // Every method the app may call; any other name is not implemented.
    static const Row kTable[];

    // Calls `method` on the part it belongs to.
    template <auto method>
    static void answer(VoiceMethods& methods, const engine::EncodableValue& args, Result result);
    ListeningControl& partOf(PartMethod<ListeningControl>) { return listening_; }
    SpeechOutput& partOf(PartMethod<SpeechOutput>) { return speech_; }
    WakeHud& partOf(PartMethod<WakeHud>) { return hud_; }
    VoiceMethods& partOf(PartMethod<VoiceMethods>) { return *this; }

    void setMemory(const engine::EncodableValue& args, Result result);

    ZivoVoice& voice_;
    ListeningControl& listening_;
    SpeechOutput& speech_;
    WakeHud& hud_;
};

}  // namespace zivo::host
