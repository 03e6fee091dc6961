// EFX_EffectSlot: effect loading, slot properties and the generic effect parameter access that every
// typed per-parameter operation goes through.
#include "sonivale/efx_effect_slot.h"

#include "al_check.h"
#include "sonivale/efx_factory.h"
#include "sonivale/efx_procs.h"

namespace sonivale {

// No effect object is created here. InitializeEAXSupport must succeed before any method uses
// m_effectId.
EFX_EffectSlot::EFX_EffectSlot(EFX_Factory& factory, int index, ALuint slotId)
    : m_factory(factory), m_slotId(slotId), m_index(index) {
}

EFX_EffectSlot::~EFX_EffectSlot() {
    // The factory is told of this slot's destruction, so the factory must outlive the slot.
    m_factory.ForgetEffectSlot(this);
}

bool
EFX_EffectSlot::InitializeEAXSupport() {
    // Binds this slot as the log, so each load failure is logged with its own text.
    auto load = [this](auto& fn, const char* name, const char* missing) {
        return LoadProcOrLog(*this, fn, name, missing);
    };
    // The first missing entry point ends the initialisation; the texts (and their dots) are the program's
    // own.
    const bool loaded =
        load(m_alGenEffects, "alGenEffects", "EFX extension: alGenEffects is unavailable..\n") &&
        load(m_alDeleteEffects, "alDeleteEffects", "EFX extension: alDeleteEffects is unavailable..\n") &&
        load(m_alIsEffect, "alIsEffect", "EFX extension: alIsEffect is unavailable..\n") &&
        load(m_alEffecti, "alEffecti", "EFX extension: alEffecti is unavailable..\n") &&
        load(m_alEffectiv, "alEffectiv", "EFX extension: alEffectiv is unavailable..\n") &&
        load(m_alEffectf, "alEffectf", "EFX extension: alEffectf is unavailable..\n") &&
        load(m_alEffectfv, "alEffectfv", "EFX extension: alEffectfv is unavailable.\n") &&
        load(m_alGetEffecti, "alGetEffecti", "EFX extension: alGetEffecti is unavailable.\n") &&
        load(m_alGetEffectiv, "alGetEffectiv", "EFX extension: alGetEffectiv is unavailable..\n") &&
        load(m_alGetEffectf, "alGetEffectf", "EFX extension: alGetEffectf is unavailable.\n") &&
        load(m_alGetEffectfv, "alGetEffectfv", "EFX extension: alGetEffectfv is unavailable..\n") &&
        load(m_alGenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots",
             "EFX extension: alGenAuxiliaryEffectSlots is unavailable..\n") &&
        load(m_alDeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots",
             "EFX extension: alDeleteAuxiliaryEffectSlots is unavailable..\n") &&
        load(m_alIsAuxiliaryEffectSlot, "alIsAuxiliaryEffectSlot",
             "EFX extension: alIsAuxiliaryEffectSlot is unavailable..\n") &&
        load(m_alAuxiliaryEffectSloti, "alAuxiliaryEffectSloti",
             "EFX extension: alAuxiliaryEffectSloti is unavailable..\n") &&
        load(m_alAuxiliaryEffectSlotf, "alAuxiliaryEffectSlotf",
             "EFX extension: alAuxiliaryEffectSlotf is unavailable..\n") &&
        load(m_alGetAuxiliaryEffectSloti, "alGetAuxiliaryEffectSloti",
             "EFX extension: alGetAuxiliaryEffectSloti is unavailable..\n") &&
        load(m_alGetAuxiliaryEffectSlotf, "alGetAuxiliaryEffectSlotf",
             "EFX extension: alGetAuxiliaryEffectSlotf is unavailable..\n");
    if (!loaded) {
        return false;
    }
    // The effect is generated only after every entry point has loaded. On failure m_effectId is
    // reset to 0, so no failed name is kept.
    ClearALError();
    m_alGenEffects(1, &m_effectId);
    if (!ALSucceeded() || !m_alIsEffect(m_effectId)) {
        m_effectId = 0;
        AddMessage("EFX_EffectSlot::InitializeEAXSupport() failed: alGenEffects() failed");
        return false;
    }
    return true;
}

// The slot picks up an effect's settings only when the effect is attached again. For this reason
// every effect change in this class ends with this call. A missing entry point and a refused call
// both lead to the same message.
bool
EFX_EffectSlot::ReattachEffect() {
    if (m_alAuxiliaryEffectSloti != nullptr) {
        ClearALError();
        m_alAuxiliaryEffectSloti(m_slotId, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(m_effectId));
        if (ALSucceeded()) {
            return true;
        }
    }
    AddMessage("Error loading EFX Effect object in EFX Aux Slot object: alAuxiliaryEffectSloti() failed");
    return false;
}

bool
EFX_EffectSlot::LoadEffect(EffectType type) {
    if (m_alEffecti == nullptr) {
        AddMessage("No alEffecti entry point, cannot load effect");
        return false;
    }
    // The enum is looked up by its integer value. An unknown type gives null and fails before any
    // AL call.
    const EffectTypeInfo* info = FindEffectType(static_cast<int>(type));
    if (info == nullptr) {
        AddMessage("Unknown effect, Load failed");
        return false;
    }
    ClearALError();
    m_alEffecti(m_effectId, AL_EFFECT_TYPE, info->alType);
    if (!ALSucceeded()) {
        AddMessage("Error loading effect type in EFX Effect object: alEffecti() failed");
        return false;
    }
    // The effect is attached again after the type change so the slot runs the new type.
    if (!ReattachEffect()) {
        return false;
    }
    AddMessage("Load Effect successful (AL_EFFECT_TYPE and AL_EFFECTSLOT_EFFECT set)");
    return true;
}

bool
EFX_EffectSlot::GetEffect(EffectType& type) {
    if (m_alGetEffecti == nullptr) {
        AddMessage("No alGetEffecti entry point, cannot get effect type");
        return false;
    }
    ALint alType = 0;
    ClearALError();
    m_alGetEffecti(m_effectId, AL_EFFECT_TYPE, &alType);
    if (!ALSucceeded()) {
        AddMessage("EFX_EffectSlot::GetEffect() failed: alGetEffecti() failed.");
        return false;
    }
    // The AL type is mapped back through the table. A type with no entry fails and leaves `type`
    // unchanged.
    const EffectTypeInfo* info = FindEffectTypeByAL(alType);
    if (info == nullptr) {
        AddMessage("Unknown effect found, EFX_EffectSlot::GetEffect() failed");
        return false;
    }
    type = info->type;
    return true;
}

// ---- slot properties ----

// One slot property call between the error clear and the verdict; no re-attach is needed.
template <typename Call>
bool
EFX_EffectSlot::SlotPropertyCall(
    bool set, bool hasEntryPoint, const char* function, const char* label, Call call) {
    // The entry point is checked before the call so a missing one is never called. `set` chooses
    // the verb and wording of the messages, and only sets log a success message.
    if (!hasEntryPoint) {
        AddMessagef("No %s entry point, cannot %s %s property", function, set ? "set" : "get", label);
        return false;
    }
    ClearALError();
    call();
    if (!ALSucceeded()) {
        if (set) {
            AddMessagef("Error setting EFX Aux Slot %s property: %s() failed", label, function);
        } else {
            AddMessagef("Error retrieving %s property from EFX Slot object: %s() failed", label, function);
        }
        return false;
    }
    if (set) {
        AddMessagef("%s property set", label);
    }
    return true;
}

bool
EFX_EffectSlot::SetAuxSendAuto(bool on) {
    return SlotPropertyCall(true, m_alAuxiliaryEffectSloti != nullptr, "alAuxiliaryEffectSloti",
                            "AL_EFFECTSLOT_AUXILIARY_SEND_AUTO", [&] {
                                m_alAuxiliaryEffectSloti(m_slotId, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO,
                                                         on ? AL_TRUE : AL_FALSE);
                            });
}

bool
EFX_EffectSlot::SetGain(float gain) {
    return SlotPropertyCall(true, m_alAuxiliaryEffectSlotf != nullptr, "alAuxiliaryEffectSlotf",
                            "AL_EFFECTSLOT_GAIN",
                            [&] { m_alAuxiliaryEffectSlotf(m_slotId, AL_EFFECTSLOT_GAIN, gain); });
}

bool
EFX_EffectSlot::GetAuxSendAuto(bool& on) {
    ALint value = 0;
    const bool ok =
        SlotPropertyCall(false, m_alGetAuxiliaryEffectSloti != nullptr, "alGetAuxiliaryEffectSloti",
                         "AL_EFFECTSLOT_AUXSENDAUTO", [&] {
                             m_alGetAuxiliaryEffectSloti(m_slotId, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, &value);
                         });
    if (ok) {
        // The read is true only when the value equals AL_TRUE (1).
        on = value == 1;
    }
    return ok;
}

bool
EFX_EffectSlot::GetGain(float& gain) {
    ALfloat value = 0.0f;
    const bool ok = SlotPropertyCall(
        false, m_alGetAuxiliaryEffectSlotf != nullptr, "alGetAuxiliaryEffectSlotf", "AL_EFFECTSLOT_GAIN",
        [&] { m_alGetAuxiliaryEffectSlotf(m_slotId, AL_EFFECTSLOT_GAIN, &value); });
    if (ok) {
        gain = value;
    }
    return ok;
}

// ---- generic effect parameter access ----

// EFX parameter ids overlap between effect types (AL_CHORUS_RATE is AL_REVERB_GAIN), so OpenAL
// would take a parameter of another type as one of the loaded effect's: the loaded type is checked
// first and a mismatch fails like a refused call.
bool
EFX_EffectSlot::HoldsType(EffectType type) {
    const EffectTypeInfo* info = FindEffectType(static_cast<int>(type));
    // `loaded` starts at AL_EFFECT_NULL. For example, with a chorus loaded, a reverb parameter
    // gives AL_EFFECT_CHORUS against AL_EFFECT_REVERB and returns false. m_alGetEffecti is not
    // null-checked here, because the two callers below check it first.
    ALint loaded = AL_EFFECT_NULL;
    ClearALError();
    m_alGetEffecti(m_effectId, AL_EFFECT_TYPE, &loaded);
    return ALSucceeded() && info != nullptr && loaded == info->alType;
}

template <typename Call>
bool
EFX_EffectSlot::CallOnLoadedEffect(const EffectParam& param, Call call) {
    if (!HoldsType(param.type))
        return false;
    // The error state is cleared again so the verdict judges only call() and not the type query
    // above.
    ClearALError();
    call();
    return ALSucceeded();
}

template <typename Call>
bool
EFX_EffectSlot::SetEffectValue(bool hasEntryPoint,
                               const char* function,
                               const EffectParam& param,
                               Call call) {
    // Both entry points are needed: the one for the call itself, and alGetEffecti for the type
    // check in HoldsType.
    if (!hasEntryPoint || m_alGetEffecti == nullptr) {
        AddMessagef("No %s entry point, cannot set %s property", function, param.name);
        return false;
    }
    // A type mismatch and a refused AL call produce the same message.
    if (!CallOnLoadedEffect(param, call)) {
        AddMessagef("Error setting %s in EFX Effect object: %s() failed", param.name, function);
        return false;
    }
    // Re-attaching makes the slot use the value just written.
    if (!ReattachEffect()) {
        return false;
    }
    AddMessagef("%s property set", param.name);
    return true;
}

template <typename Call>
bool
EFX_EffectSlot::GetEffectValue(bool hasEntryPoint,
                               const char* function,
                               const EffectParam& param,
                               Call call) {
    // Getters name the parameter with getLabel rather than name. No re-attach follows, since
    // nothing changes.
    if (!hasEntryPoint || m_alGetEffecti == nullptr) {
        AddMessagef("No %s entry point, cannot get %s property", function, param.getLabel);
        return false;
    }
    const bool ok = CallOnLoadedEffect(param, call);
    if (!ok) {
        AddMessagef("Error retrieving %s property from EFX Effect object: %s() failed", param.getLabel,
                    function);
    }
    return ok;
}

bool
EFX_EffectSlot::SetParameter(const EffectParam& param, const ParamValue& value) {
    // The parameter's form decides the entry point. A vector passes the whole float array, and a
    // bool turns any nonzero value into 1.
    switch (param.form) {
    case ParamForm::Float:
        return SetEffectValue(m_alEffectf != nullptr, "alEffectf", param,
                              [&] { m_alEffectf(m_effectId, param.id, value.f[0]); });
    case ParamForm::Vector:
        return SetEffectValue(m_alEffectfv != nullptr, "alEffectfv", param,
                              [&] { m_alEffectfv(m_effectId, param.id, value.f); });
    case ParamForm::Int:
        return SetEffectValue(m_alEffecti != nullptr, "alEffecti", param,
                              [&] { m_alEffecti(m_effectId, param.id, value.i); });
    case ParamForm::Bool:
        return SetEffectValue(m_alEffecti != nullptr, "alEffecti", param,
                              [&] { m_alEffecti(m_effectId, param.id, value.i != 0 ? 1 : 0); });
    }
    // Reached only for a form value outside the four cases.
    return false;
}

bool
EFX_EffectSlot::GetParameter(const EffectParam& param, ParamValue& value) {
    // Results go into a local and are copied out only on success. A bool read counts as 1 only
    // when it equals 1 exactly; any other value becomes 0.
    ParamValue read;
    bool ok = false;
    switch (param.form) {
    case ParamForm::Float:
        ok = GetEffectValue(m_alGetEffectf != nullptr, "alGetEffectf", param,
                            [&] { m_alGetEffectf(m_effectId, param.id, &read.f[0]); });
        break;
    case ParamForm::Vector:
        ok = GetEffectValue(m_alGetEffectfv != nullptr, "alGetEffectfv", param,
                            [&] { m_alGetEffectfv(m_effectId, param.id, read.f); });
        break;
    case ParamForm::Int:
    case ParamForm::Bool:
        ok = GetEffectValue(m_alGetEffecti != nullptr, "alGetEffecti", param,
                            [&] { m_alGetEffecti(m_effectId, param.id, &read.i); });
        if (param.form == ParamForm::Bool) {
            read.i = read.i == 1 ? 1 : 0;
        }
        break;
    }
    if (ok) {
        value = read;
    }
    return ok;
}

bool
EFX_EffectSlot::SetDefaults(EffectType type) {
    const EffectTypeInfo* info = FindEffectType(static_cast<int>(type));
    if (info == nullptr) {
        AddMessage("Unknown effect, Load failed");
        return false;
    }
    // Stops at the first parameter that fails and leaves the earlier ones set. Each SetParameter
    // checks the loaded type, so the effect must already have been loaded with LoadEffect(type),
    // or the first parameter fails.
    for (const EffectParam& param : info->params) {
        if (!SetParameter(param, DefaultParamValue(param))) {
            return false;
        }
    }
    return true;
}

// ---- typed operations, generated from the parameter lists ----

#define SONIVALE_SETTER_VALUE_Float ParamValue::Float(value)
// Each form builds its ParamValue from the argument names of the generated setter (`value`, or
// `x`, `y`, `z`), which SONIVALE_SETTER_ARGS_ for that form must declare.
#define SONIVALE_SETTER_VALUE_Int ParamValue::Int(value)
#define SONIVALE_SETTER_VALUE_Bool ParamValue::Bool(value)
#define SONIVALE_SETTER_VALUE_Vector ParamValue::Vector(x, y, z)
// The store macros copy the read value into the getter's outputs. Each ends in a complete
// statement because the getter macro places `return true` directly after it.
#define SONIVALE_GETTER_STORE_Float value = read.f[0];
#define SONIVALE_GETTER_STORE_Int value = read.i;
#define SONIVALE_GETTER_STORE_Bool value = read.i == 1;
#define SONIVALE_GETTER_STORE_Vector                                                                         \
    x = read.f[0];                                                                                           \
    y = read.f[1];                                                                                           \
    z = read.f[2];

// For one list entry, defines Set<E><P>. It looks up the parameter descriptor kParam<E><P> and
// sends the built value through SetParameter. ID and any extra arguments are not used.
#define SONIVALE_DEFINE_SETTER(E, P, ID, FORM, ...)                                                          \
    bool EFX_EffectSlot::Set##E##P(SONIVALE_SETTER_ARGS_##FORM) {                                            \
        return SetParameter(GetEffectParam(kParam##E##P), SONIVALE_SETTER_VALUE_##FORM);                     \
    }
// Defines Get<E><P>. Its outputs are written only when GetParameter succeeds.
#define SONIVALE_DEFINE_GETTER(E, P, ID, FORM, ...)                                                          \
    bool EFX_EffectSlot::Get##E##P(SONIVALE_GETTER_ARGS_##FORM) {                                            \
        ParamValue read;                                                                                     \
        if (!GetParameter(GetEffectParam(kParam##E##P), read)) {                                             \
            return false;                                                                                    \
        }                                                                                                    \
        SONIVALE_GETTER_STORE_##FORM return true;                                                            \
    }
// Each parameter list is an X-macro applied twice, giving a setter and a getter for every entry,
// plus one Set<E>Defaults.
#define SONIVALE_DEFINE_EFFECT(E, LIST)                                                                      \
    bool EFX_EffectSlot::Set##E##Defaults() {                                                                \
        return SetDefaults(EffectType::E);                                                                   \
    }                                                                                                        \
    LIST(SONIVALE_DEFINE_SETTER)                                                                             \
    LIST(SONIVALE_DEFINE_GETTER)

// E must match an EffectType enumerator and the kParam constant names, or the expansions do not
// compile.
SONIVALE_DEFINE_EFFECT(EAXReverb, SONIVALE_EAXREVERB_PARAMS)
SONIVALE_DEFINE_EFFECT(Reverb, SONIVALE_REVERB_PARAMS)
SONIVALE_DEFINE_EFFECT(Compressor, SONIVALE_COMPRESSOR_PARAMS)
SONIVALE_DEFINE_EFFECT(Autowah, SONIVALE_AUTOWAH_PARAMS)
SONIVALE_DEFINE_EFFECT(Chorus, SONIVALE_CHORUS_PARAMS)
SONIVALE_DEFINE_EFFECT(Distortion, SONIVALE_DISTORTION_PARAMS)
SONIVALE_DEFINE_EFFECT(Echo, SONIVALE_ECHO_PARAMS)
SONIVALE_DEFINE_EFFECT(Equalizer, SONIVALE_EQUALIZER_PARAMS)
SONIVALE_DEFINE_EFFECT(Flanger, SONIVALE_FLANGER_PARAMS)
SONIVALE_DEFINE_EFFECT(FrequencyShifter, SONIVALE_FREQUENCYSHIFTER_PARAMS)
SONIVALE_DEFINE_EFFECT(VocalMorpher, SONIVALE_VOCALMORPHER_PARAMS)
SONIVALE_DEFINE_EFFECT(PitchShifter, SONIVALE_PITCHSHIFTER_PARAMS)
SONIVALE_DEFINE_EFFECT(RingModulator, SONIVALE_RINGMODULATOR_PARAMS)

} // namespace sonivale
