#pragma once

#include <QString>

#include <array>
#include <optional>

namespace zivo::buddy {

// The buddy's animations. The order is part of the model: tables and probes
// list states in it.
enum class MascotState {
    idle,
    run,
    walk,
    skidPeek,
    wink,
    tripPopUp,
    stickyNote,
    tiptoe,
    giggle,
    spin,
    runAway,
    reminderDelivery,
    nudge1,
    nudge2,
    nudge3,
    snoozeReaction,
    celebrate,
    exit,
    leapIn,
    climb,
    hang,
    fall,
    dangle,
    listen,
    hearing,
    think,
    talk,
    shrug,
    nod,
    staticPose,
};

inline constexpr std::array<MascotState, 30> kAllMascotStates{
    MascotState::idle,      MascotState::run,        MascotState::walk,       MascotState::skidPeek,
    MascotState::wink,      MascotState::tripPopUp,  MascotState::stickyNote, MascotState::tiptoe,
    MascotState::giggle,    MascotState::spin,       MascotState::runAway,    MascotState::reminderDelivery,
    MascotState::nudge1,    MascotState::nudge2,     MascotState::nudge3,     MascotState::snoozeReaction,
    MascotState::celebrate, MascotState::exit,       MascotState::leapIn,     MascotState::climb,
    MascotState::hang,      MascotState::fall,       MascotState::dangle,     MascotState::listen,
    MascotState::hearing,   MascotState::think,      MascotState::talk,       MascotState::shrug,
    MascotState::nod,       MascotState::staticPose,
};

QString mascotStateName(MascotState state);
std::optional<MascotState> mascotStateFromName(const QString& name);
// "MascotState.idle"
QString toString(MascotState state);

// A state that ends by itself after its timeline's duration.
bool isOneShot(MascotState state);
// The voice-presence states (listening, thinking, talking and their gestures).
bool isPresence(MascotState state);

}  // namespace zivo::buddy
