// EFX_3DSource: one OpenAL source with its buffer, a low-pass filter on the direct path and up to
// four auxiliary sends, each with its own low-pass filter and target effect slot.
// Created by EFX_Factory; the caller releases it. Single-threaded.
#pragma once

#include "sonivale/efx_base.h"

#include <AL/al.h>
#include <AL/efx.h>

namespace sonivale {

class EFX_Factory;

class EFX_3DSource : public EFX_Base {
public:
    static constexpr int kMaxSends = 4;

    // Takes ownership of `source` and `buffer`; with `hasData` the buffer is attached at once.
    EFX_3DSource(EFX_Factory& factory, ALuint source, ALuint buffer, bool hasData);
    // Stops the source and deletes its filters, buffer and source while the context still knows them.
    ~EFX_3DSource() override;

    // ---- virtual operations, in slot order ----
    void Release() override { delete this; }
    // Fetches the filter entry points and creates the direct filter.
    virtual bool Initialize();
    // Resets every property (1 unit in front of the listener's default position, facing away).
    virtual bool SetDefaults();
    virtual bool Play();
    virtual bool PlayLooped(bool loop);
    virtual bool Stop();
    virtual bool QueryState() { return false; }
    virtual bool GetSourceType(int& type);
    // Replaces the buffer's sound by the WAV file at `path`.
    virtual bool LoadWaveData(const char* path);
    virtual bool SetPitch(float pitch);
    virtual bool GetPitch(float& pitch);
    virtual bool SetHeadRelativeMode(bool relative);
    virtual bool ReservedHook1() { return false; }
    virtual bool SetPosition(float x, float y, float z);
    virtual bool SetVelocity(float x, float y, float z);
    virtual bool SetDirection(float x, float y, float z);
    virtual bool SetConeAngles(int inner, int outer);
    virtual bool SetConeOuterGain(float gain);
    virtual bool SetGain(float gain);
    virtual bool SetReferenceDistance(float distance);
    virtual bool SetMaxDistance(float distance);
    virtual bool SetVolume(float gain) { return SetGain(gain); }
    virtual bool SetMinGain(float gain);
    virtual bool SetALMaxGain(float gain);
    virtual bool SetRolloffFactor(float factor);
    virtual bool GetHeadRelativeMode(bool& relative);
    virtual bool ReservedHook2() { return false; }
    virtual bool GetPosition(float& x, float& y, float& z);
    virtual bool GetVelocity(float& x, float& y, float& z);
    virtual bool GetConeOrientation(float& x, float& y, float& z);
    virtual bool GetConeAngles(int& inner, int& outer);
    virtual bool GetConeOuterGain(float& gain);
    virtual bool GetGain(float& gain);
    virtual bool GetReferenceDistance(float& distance);
    virtual bool GetMaxDistance(float& distance);
    virtual bool GetVolume(float& gain) { return GetGain(gain); }
    virtual bool GetMinGain(float& gain);
    virtual bool GetALMaxGain(float& gain);
    virtual bool GetRolloffFactor(float& factor);
    virtual bool SetDirectFilterGain(float gain);
    virtual bool SetDirectFilterGainHF(float gain);
    virtual bool SetConeOuterGainHF(float gain);
    virtual bool SetAirAbsorptionFactor(float factor);
    virtual bool SetRoomRolloffFactor(float factor);
    virtual bool SetDirectFilterGainHFAuto(bool on);
    virtual bool SetAuxSendFilterGainAuto(bool on);
    virtual bool SetAuxSendFilterGainHFAuto(bool on);
    virtual bool CreateDirectFilter();
    // Gives send `send` a low-pass filter and routes it to slot index `slot` (0 to 3).
    virtual bool CreateAuxSendFilter(int send, int slot);
    virtual bool DeleteAuxSendFilter(int send);
    // Routes send `send` to slot index `slot`, or to no slot for -1, keeping its filter.
    virtual bool RouteAuxSend(int send, int slot);
    virtual bool SetAuxSendFilterGain(int send, float gain);
    virtual bool SetAuxSendFilterGainHF(int send, float gain);
    virtual bool GetDirectFilterGain(float& gain);
    virtual bool GetDirectFilterGainHF(float& gain);
    virtual bool GetRoomRolloffFactor(float& factor);
    virtual bool GetConeOuterGainHF(float& gain);
    virtual bool GetAirAbsorptionFactor(float& factor);
    virtual bool GetDirectFilterGainHFAuto(bool& on);
    virtual bool GetAuxSendFilterGainAuto(bool& on);
    virtual bool GetAuxSendFilterGainHFAuto(bool& on);
    virtual bool GetAuxSendFilterGains(int send, float& gain, float& gainHF);

    ALuint GetSourceId() const { return m_source; }
    ALuint GetBufferId() const { return m_buffer; }
    // The slot index send `send` feeds, or -1.
    int GetAuxSendTarget(int send) const;

private:
    struct CoreMessages {
        const char* ok;
        const char* alError;
        const char* notSource; // null: fail without a message
    };
    template <typename Call> bool SetCore(const CoreMessages& messages, Call call);
    template <typename Call> bool GetCore(const char* notSource, Call call);
    bool SetSourceFloat(ALenum param, const char* label, float value);
    bool SetSourceBool(ALenum param, const char* label, bool value);
    bool GetSourceFloat(ALenum param, const char* label, float& value);
    bool GetSourceInt(ALenum param, const char* label, int& value);
    bool GetSourceBool(ALenum param, const char* label, bool& value);
    bool SetDirectFilterValue(ALenum param, const char* name, float value);
    bool GetDirectFilterValue(ALenum param, const char* name, float& value);
    bool SetAuxSendFilterValue(int send, ALenum param, float value);
    bool IsFilter(ALuint filter) const;
    bool ValidSend(int send) const;
    void AttachSend(int send);

    EFX_Factory& m_factory;
    ALuint m_source;
    ALuint m_buffer;
    ALuint m_directFilter = 0;
    ALuint m_sendFilters[kMaxSends] = {};
    int m_sendTargets[kMaxSends] = {-1, -1, -1, -1};
    LPALGENFILTERS m_alGenFilters = nullptr;
    LPALDELETEFILTERS m_alDeleteFilters = nullptr;
    LPALISFILTER m_alIsFilter = nullptr;
    LPALFILTERI m_alFilteri = nullptr;
    LPALFILTERF m_alFilterf = nullptr;
    LPALGETFILTERI m_alGetFilteri = nullptr;
    LPALGETFILTERF m_alGetFilterf = nullptr;
};

} // namespace sonivale
