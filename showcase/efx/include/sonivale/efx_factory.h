// EFX_Factory: owner of the OpenAL device and context, the four pre-allocated auxiliary effect
// slots and their wrappers, and the listener; creates the 3D sources. One per process.
// Single-threaded: every call comes from the thread that created the factory.
#pragma once

#include "sonivale/efx_base.h"
#include "sonivale/waves.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <cstdint>
#include <vector>

namespace sonivale {

class EFX_Context;
class EFX_EffectSlot;
class EFX_3DSource;

// One audio device found by EnumerateDevices.
struct AudioDeviceInfo {
    char name[256] = {};            // device specifier, at most 255 significant characters
    int maxSources = 0;             // sources that could be generated, probed up to 512
    std::uint32_t eaxSupport = 0;   // bit 0 "EAX2.0" .. bit 3 "EAX5.0"
    std::uint32_t eaxEmulation = 0; // bit 0 "EAX2.0Emulated" .. bit 2 "EAX4.0Emulated"
    bool efxSupport = false;        // "ALC_EXT_EFX" present
    int majorVersion = 0;           // ALC_MAJOR_VERSION
    int minorVersion = 0;           // ALC_MINOR_VERSION
};

class EFX_Factory : public EFX_Base {
public:
    static constexpr int kMaxSlots = 4;

    EFX_Factory();
    // Releases listener and slot wrappers that are still alive (with a warning in the log) and
    // closes the context and device if ReleaseContext was not called.
    ~EFX_Factory() override;

    // ---- virtual operations, in slot order ----
    // The caller owns the factory: Release does nothing.
    void Release() override {}
    // Destroys the context and closes the device; always true.
    virtual bool ReleaseContext();
    // Opens the named (or default) device and a context asking for `requestedSends` aux sends,
    // loads the slot entry points and pre-allocates up to four auxiliary effect slots.
    virtual bool Initialize(int requestedSends);
    // The wrapper of slot `index` (created on first use), or null without context or a bad index.
    virtual EFX_EffectSlot* CreateEffectSlot(int index);
    // The remembered wrapper of slot `index` (null for an index above 3 or when not created).
    virtual EFX_EffectSlot* GetEffectSlot(int index);
    virtual unsigned GetEffectSlotCount();
    // The listener wrapper (created on first use), or null without context.
    virtual EFX_Context* CreateContext();
    // A source without sound data; the caller releases it. Null on failure.
    virtual EFX_3DSource* CreateSource();
    // A source playing the WAV file at `path`; the caller releases it. Null on failure.
    virtual EFX_3DSource* CreateSourceFromFile(const char* path);
    virtual bool ReservedHook1() { return false; }
    virtual bool SuspendContext();
    virtual bool ProcessContext();
    virtual bool ReservedHook2() { return false; }

    // ---- non-virtual operations ----
    // Finds the devices of the machine and probes each; `list` receives a copy of the result.
    bool EnumerateDevices(std::vector<AudioDeviceInfo>& list);
    const std::vector<AudioDeviceInfo>& GetDeviceList() const { return m_devices; }
    // Name of the device Initialize opens; empty (or null) means the default device.
    void SetDeviceName(const char* name);
    const char* GetDeviceName() const { return m_deviceName; }
    // Requested sends before Initialize, granted sends after it.
    int GetMaxSends() const { return m_maxSends; }
    // OpenAL name of pre-allocated slot `index`; 0 outside 0 to 3.
    ALuint GetSlotId(int index) const;
    // True when alGetError reports no error.
    bool CheckALError();

    // Like Initialize, but on OpenAL Soft's loopback device: 16-bit stereo at `sampleRate`,
    // rendered on request with RenderSamples instead of played.
    bool InitializeLoopback(int requestedSends, int sampleRate);
    // Mixes `frames` stereo frames into `out` (2 x frames samples); loopback devices only.
    bool RenderSamples(std::int16_t* out, int frames);

    ALCdevice* GetDevice() const { return m_device; }
    ALCcontext* GetContextHandle() const { return m_context; }
    CWaves& GetWaveLoader() { return m_waves; }

    // Called by the wrappers' destructors so the factory does not keep dangling pointers.
    void ForgetListener(const EFX_Context* listener);
    void ForgetEffectSlot(const EFX_EffectSlot* slot);

private:
    bool ContextCall(void (*call)(ALCcontext*), const char* done, const char* failed);
    bool BeginInitialize(int requestedSends);
    bool FinishInitialize(const ALCint* attributes);
    void ProbeDevice(AudioDeviceInfo& info);
    // Generates a source and its buffer; on failure nothing is left generated.
    bool GenerateSourceAndBuffer(ALuint& source, ALuint& buffer);
    EFX_3DSource* WrapSource(ALuint source, ALuint buffer, bool hasData);

    ALCcontext* m_context = nullptr;
    ALCdevice* m_device = nullptr;
    unsigned m_slotCount = 0;
    LPALGENAUXILIARYEFFECTSLOTS m_alGenAuxiliaryEffectSlots = nullptr;
    LPALISAUXILIARYEFFECTSLOT m_alIsAuxiliaryEffectSlot = nullptr;
    ALuint m_slotIds[kMaxSlots] = {};
    EFX_EffectSlot* m_slots[kMaxSlots] = {};
    EFX_Context* m_listener = nullptr;
    int m_maxSends = 0;
    char m_deviceName[256] = {};
    std::vector<AudioDeviceInfo> m_devices;
    CWaves m_waves;
    LPALCRENDERSAMPLESSOFT m_renderSamples = nullptr;
};

} // namespace sonivale
