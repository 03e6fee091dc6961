// Parameter codes of the listener, source and slot observables (the third tag), by kind.
#pragma once

namespace sonivale {

// Listener and context (family 1), numeric kind.
enum ListenerCode : int {
    kListenerDoppler = 0,
    kListenerPositionX = 1, // 1..3: x, y, z
    kListenerAtX = 4,       // 4..6: orientation "at"
    kListenerUpX = 7,       // 7..9: orientation "up"
    kListenerVelocityX = 10,
    kListenerSpeedOfSound = 13,
    kListenerGain = 14,
};
// Listener, exclusive kind.
enum ListenerChoiceCode : int { kListenerDistanceModel = 0 };

// 3D source (family 2), numeric kind.
enum SourceCode : int {
    kSourceRoomRolloff = 0,
    kSourceAirAbsorption = 1,
    kSourceReferenceDistance = 2,
    kSourceMaxDistance = 3,
    kSourcePositionX = 4,
    kSourceDirectionX = 7,
    kSourceVelocityX = 10,
    kSourcePitch = 13,
    kSourceRolloff = 14,
    kSourceGain = 15,
    kSourceMinGain = 16,
    kSourceMaxGain = 17,
    kSourceDirectGain = 18,
    kSourceDirectGainHF = 19,
    kSourceConeOuterGainHF = 20,
    kSourceConeOuterGain = 21,
    kSourceSendGain0 = 22,   // 22, 24, 26, 28: send 0..3 filter gain
    kSourceSendGainHF0 = 23, // 23, 25, 27, 29: send 0..3 filter gain HF
};
// Source, exclusive kind (the cone angles report their integer value this way).
enum SourceChoiceCode : int {
    kSourceConeInner = 0,
    kSourceConeOuter = 1,
    kSourceSendTarget0 = 3, // 3..6: target slot of send 0..3, -1 for none
};
// Source, boolean kind.
enum SourceFlagCode : int {
    kSourceHeadRelative = 0,
    kSourceReservedFlag = 3,
    kSourceDirectHFAuto = 4,
    kSourceSendGainAuto = 5,
    kSourceSendGainHFAuto = 6,
};

// Effect slot properties (family 4): gain on the numeric kind, send auto on the boolean kind.
enum SlotCode : int { kSlotGain = 0, kSlotSendAuto = 1 };

// An effect parameter's code is its position in its type's table; the Y and Z of a pan vector add
// these offsets to the position of the vector.
inline constexpr int kAxisCodeOffset = 100;

} // namespace sonivale
