// EFX_Context: the listener and the context-wide properties (doppler, distance model, speed of sound).
// Created by EFX_Factory::CreateContext; single-threaded like the factory.
#pragma once

#include "sonivale/efx_base.h"

#include <AL/al.h>

namespace sonivale {

class EFX_Factory;

// The program's numbering of the OpenAL distance models, in the order of the listener panel.
struct DistanceModelEntry {
    ALenum model;
    const char* buttonText;
};
inline constexpr int kDistanceModelCount = 7;
// The entry of index 0 to 6, or null.
const DistanceModelEntry* FindDistanceModel(int index);
// The index of an OpenAL distance model, or -1.
int DistanceModelIndex(ALenum model);

class EFX_Context : public EFX_Base {
public:
    explicit EFX_Context(EFX_Factory& factory);
    // Clears the factory's listener pointer.
    ~EFX_Context() override;

    // ---- virtual operations, in slot order ----
    void Release() override { delete this; }
    virtual bool SetGain(float gain);
    virtual bool GetGain(float& gain);
    // Position (0,0,0), orientation at (0,0,-1) up (0,1,0), doppler 1, velocity 0, inverse distance
    // clamped, speed of sound 343.3, gain 1; stops at the first failure.
    virtual bool SetDefaults();
    virtual bool SetPosition(float x, float y, float z);
    virtual bool SetOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ);
    virtual bool SetVelocity(float x, float y, float z);
    virtual bool SetDopplerFactor(float factor);
    // OpenAL has no listener roll-off factor: always fails.
    virtual bool SetRollOffFactor();
    // Index 0 to 6 of the distance model table; 7 or more is refused before any call.
    virtual bool SetDistanceModel(int index);
    virtual bool SetSpeedOfSound(float speed);
    virtual bool GetPosition(float& x, float& y, float& z);
    virtual bool GetOrientation(float at[3], float up[3]);
    virtual bool GetVelocity(float& x, float& y, float& z);
    virtual bool GetDopplerFactor(float& factor);
    virtual bool GetRollOffFactor();
    virtual bool GetDistanceModel(int& index);
    virtual bool GetSpeedOfSound(float& speed);
    // Nothing to do for the listener: true.
    virtual bool Initialize() { return true; }

private:
    EFX_Factory& m_factory;
    float m_dopplerFactor = 1.0f;
};

} // namespace sonivale
