// EFX_EffectSlot: one auxiliary effect slot with the one effect object loaded in it.
// Loads an effect type, sets and gets the slot's own properties and every parameter of every
// EFX 1.0 effect type. Each parameter change re-attaches the effect so the slot hears it at once.
// Single-threaded; created and owned by EFX_Factory.
#pragma once

#include "sonivale/effect_params.h"
#include "sonivale/efx_base.h"

#include <AL/al.h>
#include <AL/efx.h>

namespace sonivale {

class EFX_Factory;

// Typed setter and getter declarations from a parameter list, e.g. SetEchoDelay / GetEchoDelay.
#define SONIVALE_SETTER_ARGS_Float float value
#define SONIVALE_SETTER_ARGS_Int int value
#define SONIVALE_SETTER_ARGS_Bool bool value
#define SONIVALE_SETTER_ARGS_Vector float x, float y, float z
#define SONIVALE_GETTER_ARGS_Float float& value
#define SONIVALE_GETTER_ARGS_Int int& value
#define SONIVALE_GETTER_ARGS_Bool bool& value
#define SONIVALE_GETTER_ARGS_Vector float &x, float &y, float &z
#define SONIVALE_DECLARE_SETTER(E, P, ID, FORM, ...) virtual bool Set##E##P(SONIVALE_SETTER_ARGS_##FORM);
#define SONIVALE_DECLARE_GETTER(E, P, ID, FORM, ...) virtual bool Get##E##P(SONIVALE_GETTER_ARGS_##FORM);
#define SONIVALE_DECLARE_EFFECT(E, LIST)                                                                     \
    virtual bool Set##E##Defaults();                                                                         \
    LIST(SONIVALE_DECLARE_SETTER)                                                                            \
    LIST(SONIVALE_DECLARE_GETTER)

class EFX_EffectSlot : public EFX_Base {
public:
    // `slotId` is the auxiliary effect slot the factory pre-allocated for `index`.
    EFX_EffectSlot(EFX_Factory& factory, int index, ALuint slotId);
    // Clears the factory's pointer; deletes neither the effect object nor the slot (the context does).
    ~EFX_EffectSlot() override;

    // ---- virtual operations, in slot order ----
    void Release() override { delete this; }
    // Fetches the 18 EFX entry points and generates the slot's effect object (type AL_EFFECT_NULL).
    virtual bool InitializeEAXSupport();
    // Loads effect type 0 to 13 into the slot; the effect takes the EFX defaults of the type.
    virtual bool LoadEffect(EffectType type);
    virtual bool LoadEffectEAXReverb() { return LoadEffect(EffectType::EAXReverb); }
    virtual bool LoadEffectEmpty() { return LoadEffect(EffectType::Empty); }
    virtual bool GetEffect(EffectType& type);
    virtual bool SetAuxSendAuto(bool on);
    virtual bool SetGain(float gain);
    virtual bool GetAuxSendAuto(bool& on);
    virtual bool GetGain(float& gain);

    SONIVALE_DECLARE_EFFECT(EAXReverb, SONIVALE_EAXREVERB_PARAMS)
    SONIVALE_DECLARE_EFFECT(Reverb, SONIVALE_REVERB_PARAMS)
    SONIVALE_DECLARE_EFFECT(Compressor, SONIVALE_COMPRESSOR_PARAMS)
    SONIVALE_DECLARE_EFFECT(Autowah, SONIVALE_AUTOWAH_PARAMS)
    SONIVALE_DECLARE_EFFECT(Chorus, SONIVALE_CHORUS_PARAMS)
    SONIVALE_DECLARE_EFFECT(Distortion, SONIVALE_DISTORTION_PARAMS)
    SONIVALE_DECLARE_EFFECT(Echo, SONIVALE_ECHO_PARAMS)
    SONIVALE_DECLARE_EFFECT(Equalizer, SONIVALE_EQUALIZER_PARAMS)
    SONIVALE_DECLARE_EFFECT(Flanger, SONIVALE_FLANGER_PARAMS)
    SONIVALE_DECLARE_EFFECT(FrequencyShifter, SONIVALE_FREQUENCYSHIFTER_PARAMS)
    SONIVALE_DECLARE_EFFECT(VocalMorpher, SONIVALE_VOCALMORPHER_PARAMS)
    SONIVALE_DECLARE_EFFECT(PitchShifter, SONIVALE_PITCHSHIFTER_PARAMS)
    SONIVALE_DECLARE_EFFECT(RingModulator, SONIVALE_RINGMODULATOR_PARAMS)

    // ---- generic access, by table entry (what the typed operations above call) ----
    // Writes the value in the parameter's form and re-attaches the effect; one message.
    bool SetParameter(const EffectParam& param, const ParamValue& value);
    // Reads the value in the parameter's form; a message only on failure.
    bool GetParameter(const EffectParam& param, ParamValue& value);
    // Writes the defaults of the type in table order, stopping at the first failure.
    bool SetDefaults(EffectType type);

    int GetIndex() const { return m_index; }
    ALuint GetSlotId() const { return m_slotId; }
    ALuint GetEffectId() const { return m_effectId; }

private:
    template <typename Call>
    bool SlotPropertyCall(bool set, bool hasEntryPoint, const char* function, const char* label, Call call);
    // Whether the effect object holds that type (parameter ids overlap between types).
    bool HoldsType(EffectType type);
    // Runs one parameter call on the effect object if it holds the parameter's type; true when it worked.
    template <typename Call> bool CallOnLoadedEffect(const EffectParam& param, Call call);
    template <typename Call>
    bool SetEffectValue(bool hasEntryPoint, const char* function, const EffectParam& param, Call call);
    template <typename Call>
    bool GetEffectValue(bool hasEntryPoint, const char* function, const EffectParam& param, Call call);
    // Attaches the effect object again; logs and fails on error.
    bool ReattachEffect();

    EFX_Factory& m_factory;
    LPALGENEFFECTS m_alGenEffects = nullptr;
    LPALDELETEEFFECTS m_alDeleteEffects = nullptr;
    LPALISEFFECT m_alIsEffect = nullptr;
    LPALEFFECTI m_alEffecti = nullptr;
    LPALGETEFFECTI m_alGetEffecti = nullptr;
    LPALEFFECTF m_alEffectf = nullptr;
    LPALGETEFFECTF m_alGetEffectf = nullptr;
    LPALEFFECTIV m_alEffectiv = nullptr;
    LPALGETEFFECTIV m_alGetEffectiv = nullptr;
    LPALEFFECTFV m_alEffectfv = nullptr;
    LPALGETEFFECTFV m_alGetEffectfv = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS m_alGenAuxiliaryEffectSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS m_alDeleteAuxiliaryEffectSlots = nullptr;
    LPALISAUXILIARYEFFECTSLOT m_alIsAuxiliaryEffectSlot = nullptr;
    LPALAUXILIARYEFFECTSLOTF m_alAuxiliaryEffectSlotf = nullptr;
    LPALAUXILIARYEFFECTSLOTI m_alAuxiliaryEffectSloti = nullptr;
    LPALGETAUXILIARYEFFECTSLOTI m_alGetAuxiliaryEffectSloti = nullptr;
    LPALGETAUXILIARYEFFECTSLOTF m_alGetAuxiliaryEffectSlotf = nullptr;
    ALuint m_slotId;
    ALuint m_effectId = 0;
    int m_index;
};

#undef SONIVALE_DECLARE_EFFECT
#undef SONIVALE_DECLARE_SETTER
#undef SONIVALE_DECLARE_GETTER

} // namespace sonivale
