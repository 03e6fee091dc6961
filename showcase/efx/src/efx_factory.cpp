// EFX_Factory: device enumeration, initialisation (playback or loopback device), slot pre-allocation
// and the creation of the listener, slot and source wrappers.
#include "sonivale/efx_factory.h"

#include "al_check.h"
#include "sonivale/efx_3d_source.h"
#include "sonivale/efx_context.h"
#include "sonivale/efx_effect_slot.h"
#include "sonivale/efx_procs.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace sonivale {
namespace {

// Upper bound on the sources ProbeDevice generates when measuring capacity; the stack array of
// source ids has exactly this many entries, so the counting loop can never write past it.
constexpr int kMaxProbedSources = 512;

// snprintf with "%s" cuts names longer than 255 characters and always leaves target
// NUL-terminated; SetDeviceName turns a null name into an empty one before calling this.
void
CopyName(char (&target)[256], const char* name) {
    std::snprintf(target, sizeof target, "%s", name);
}

} // namespace

EFX_Factory::EFX_Factory() = default;

// Any listener or slot still registered gets a warning and a Release call; entries already cleared
// through ForgetListener or ForgetEffectSlot are skipped.
EFX_Factory::~EFX_Factory() {
    if (m_listener != nullptr) {
        AddMessage("Warning: Destroying factory while listener is still alive.");
        m_listener->Release();
    }
    for (EFX_EffectSlot*& slot : m_slots) {
        if (slot != nullptr) {
            AddMessage("Warning: Destroying factory while effect slot is still alive.");
            slot->Release();
        }
    }
    // Closing here as well keeps a forgotten ReleaseContext from leaking the device.
    if (m_device != nullptr) {
        ReleaseContext();
    }
}

void
EFX_Factory::ForgetListener(const EFX_Context* listener) {
    // Compared by pointer, so only the registered listener clears the registration; any other
    // pointer leaves it untouched.
    if (m_listener == listener) {
        m_listener = nullptr;
    }
}

void
EFX_Factory::ForgetEffectSlot(const EFX_EffectSlot* slot) {
    // Every entry is scanned rather than stopping at the first match, so the pointer is cleared
    // wherever it is stored.
    for (EFX_EffectSlot*& entry : m_slots) {
        if (entry == slot) {
            entry = nullptr;
        }
    }
}

// ---- devices ----

void
EFX_Factory::SetDeviceName(const char* name) {
    // An empty name makes Initialize pass nullptr to alcOpenDevice, which opens the default
    // device.
    CopyName(m_deviceName, name != nullptr ? name : "");
}

// Opens the named device with a temporary context, fills in the EFX and EAX flags, the source
// capacity and the ALC version, then destroys the context and closes the device. If the open or
// the context creation fails, info keeps its previous values. Afterwards no context is current,
// including one that was current before the call.
void
EFX_Factory::ProbeDevice(AudioDeviceInfo& info) {
    ALCdevice* device = alcOpenDevice(info.name);
    if (device == nullptr) {
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        alcCloseDevice(device);
        return;
    }
    // alIsExtensionPresent asks the current context, so the temporary context must be made current
    // before the EAX checks.
    alcMakeContextCurrent(context);
    info.efxSupport = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
    const char* eax[] = {"EAX2.0", "EAX3.0", "EAX4.0", "EAX5.0"};
    // Bit n stands for the nth name: EAX2.0 sets 1, EAX3.0 sets 2, EAX4.0 sets 4 and EAX5.0 sets
    // 8, so a device with only 3.0 and 4.0 ends with 6. The bits are ORed into whatever value the
    // field already holds.
    for (std::uint32_t bit = 0; bit < 4; ++bit) {
        if (alIsExtensionPresent(eax[bit])) {
            info.eaxSupport |= 1u << bit;
        }
    }
    const char* emulated[] = {"EAX2.0Emulated", "EAX3.0Emulated", "EAX4.0Emulated"};
    for (std::uint32_t bit = 0; bit < 3; ++bit) {
        if (alIsExtensionPresent(emulated[bit])) {
            info.eaxEmulation |= 1u << bit;
        }
    }
    // Sources are generated one at a time until the AL reports an error or 512 are held, and then
    // all are deleted in one call; maxSources therefore never exceeds 512, even on devices that
    // allow more.
    ALuint sources[kMaxProbedSources];
    int count = 0;
    // Without this, an error left pending by an earlier call would end the count at zero.
    ClearALError();
    while (count < kMaxProbedSources) {
        alGenSources(1, &sources[count]);
        if (!ALSucceeded()) {
            break;
        }
        ++count;
    }
    alDeleteSources(count, sources);
    info.maxSources = count;
    alcGetIntegerv(device, ALC_MAJOR_VERSION, 1, &info.majorVersion);
    alcGetIntegerv(device, ALC_MINOR_VERSION, 1, &info.minorVersion);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

// Builds m_devices from the enumeration list, or else from the default device name, or else by
// opening the default device and reading its name. Each entry is then probed and copied to list.
// The result is false only when no name was found and the default device or its context cannot be
// opened; because both vectors are cleared first, they are empty in that case.
bool
EFX_Factory::EnumerateDevices(std::vector<AudioDeviceInfo>& list) {
    m_devices.clear();
    list.clear();
    const char* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == ALC_TRUE && names != nullptr) {
        // A list of NUL-terminated names closed by an empty one.
        for (const char* name = names; *name != '\0'; name += std::strlen(name) + 1) {
            AudioDeviceInfo info;
            CopyName(info.name, name);
            m_devices.push_back(info);
        }
    } else if (const char* name = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER); name != nullptr) {
        AudioDeviceInfo info;
        CopyName(info.name, name);
        m_devices.push_back(info);
    }
    // Reached when neither query produced a name; the specifier is read back from an opened
    // default device instead.
    if (m_devices.empty()) {
        ALCdevice* device = alcOpenDevice(nullptr);
        if (device == nullptr) {
            return false;
        }
        ALCcontext* context = alcCreateContext(device, nullptr);
        if (context == nullptr) {
            alcCloseDevice(device);
            return false;
        }
        alcMakeContextCurrent(context);
        AudioDeviceInfo info;
        CopyName(info.name, alcGetString(device, ALC_DEVICE_SPECIFIER));
        m_devices.push_back(info);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
    for (AudioDeviceInfo& info : m_devices) {
        ProbeDevice(info);
    }
    list = m_devices;
    return true;
}

// ---- initialisation ----

bool
EFX_Factory::BeginInitialize(int requestedSends) {
    // Shared by both initialisers. It refuses to run while a device is open, so ReleaseContext
    // must come before a second initialisation. It drops the listener and slot registrations
    // without releasing them. m_maxSends holds the requested count until FinishInitialize
    // overwrites it with the granted one.
    AddMessage("Initializing EFX_Factory: ");
    if (m_device != nullptr) {
        AddMessage(" failed: already initialized");
        return false;
    }
    m_maxSends = requestedSends;
    m_listener = nullptr;
    for (EFX_EffectSlot*& slot : m_slots) {
        slot = nullptr;
    }
    return true;
}

bool
EFX_Factory::Initialize(int requestedSends) {
    if (!BeginInitialize(requestedSends)) {
        return false;
    }
    m_device = alcOpenDevice(m_deviceName[0] != '\0' ? m_deviceName : nullptr);
    if (m_device == nullptr) {
        AddMessage(" failed opening device");
        return false;
    }
    // The attribute list ends with 0; the driver may grant fewer sends than requested.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, requestedSends, 0};
    return FinishInitialize(attributes);
}

bool
EFX_Factory::InitializeLoopback(int requestedSends, int sampleRate) {
    if (!BeginInitialize(requestedSends)) {
        return false;
    }
    // Both loopback entry points are looked up without a device. m_renderSamples is kept for
    // RenderSamples, which also needs m_device, so a failed loopback open still leaves rendering
    // refused.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    m_renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopback == nullptr || m_renderSamples == nullptr ||
        (m_device = openLoopback(nullptr)) == nullptr) {
        AddMessage(" failed opening device");
        return false;
    }
    // Plain stereo panning, whatever the user's configuration asks for, so renders are repeatable.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_MAX_AUXILIARY_SENDS,
                                 requestedSends,
                                 0};
    // The format is 16-bit stereo, so each rendered frame is two interleaved int16 values.
    return FinishInitialize(attributes);
}

// Creates and activates the context, places the listener at the origin, and requires EFX with its
// two slot entry points. It then generates up to kMaxSlots effect slots and reads back the granted
// send count. Failures after the context became current return false but leave m_device and
// m_context open, so a new Initialize is refused until ReleaseContext runs.
bool
EFX_Factory::FinishInitialize(const ALCint* attributes) {
    m_context = alcCreateContext(m_device, attributes);
    if (m_context == nullptr) {
        alcCloseDevice(m_device);
        m_device = nullptr;
        AddMessage(" failed opening device");
        return false;
    }
    // On this failure, both handles are freed and nulled, so BeginInitialize will accept another
    // attempt.
    if (!alcMakeContextCurrent(m_context)) {
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
        m_context = nullptr;
        m_device = nullptr;
        AddMessage(" failed opening device");
        return false;
    }
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    // The "at" vector (0, 0, -1) and the "up" vector (0, 1, 0) make the listener face down
    // negative Z.
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    if (alcIsExtensionPresent(m_device, "ALC_EXT_EFX") != ALC_TRUE) {
        AddMessage(" failed querying for EFX extension");
        return false;
    }
    if (!LoadProcInto(m_alGenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots")) {
        AddMessage("EFX extension: alGenAuxiliaryEffectSlots is unavailable..\n");
        return false;
    }
    if (!LoadProcInto(m_alIsAuxiliaryEffectSlot, "alIsAuxiliaryEffectSlot")) {
        AddMessage("EFX extension: alIsAuxiliaryEffectSlot is unavailable..\n");
        return false;
    }
    // Slots are generated until one call fails, the id is not a slot, or kMaxSlots is reached. If
    // the third slot fails, m_slotCount is 2 and m_slotIds[2] is reset to 0, while later ids keep
    // their prior values.
    m_slotCount = 0;
    for (int index = 0; index < kMaxSlots; ++index) {
        ClearALError();
        m_alGenAuxiliaryEffectSlots(1, &m_slotIds[index]);
        if (!ALSucceeded() || !m_alIsAuxiliaryEffectSlot(m_slotIds[index])) {
            m_slotIds[index] = 0;
            break;
        }
        ++m_slotCount;
    }
    // Clearing keeps a slot-generation error from reaching the caller's next check; the query
    // replaces the requested send count with the granted one.
    ClearALError();
    alcGetIntegerv(m_device, ALC_MAX_AUXILIARY_SENDS, 1, &m_maxSends);
    AddMessage(" successful");
    return true;
}

// Unsets the current context before destroying it, then zeroes every slot id so GetSlotId returns
// 0. When nothing is open, it only resets fields and logs. It always returns true.
bool
EFX_Factory::ReleaseContext() {
    if (m_context != nullptr) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
    }
    if (m_device != nullptr) {
        alcCloseDevice(m_device);
    }
    m_context = nullptr;
    m_device = nullptr;
    m_renderSamples = nullptr;
    // The slots died with the context.
    m_slotCount = 0;
    for (ALuint& id : m_slotIds) {
        id = 0;
    }
    AddMessage("Released OpenAL Context.");
    return true;
}

// out must hold 2 × frames int16 values (stereo, short). This works only after InitializeLoopback
// has set both the entry point and the device; zero frames is accepted.
bool
EFX_Factory::RenderSamples(std::int16_t* out, int frames) {
    if (m_renderSamples == nullptr || m_device == nullptr || out == nullptr || frames < 0) {
        return false;
    }
    m_renderSamples(m_device, out, frames);
    return true;
}

// The message is replaced rather than appended, so it shows only the outcome of this call.
bool
EFX_Factory::ContextCall(void (*call)(ALCcontext*), const char* done, const char* failed) {
    if (m_context == nullptr) {
        SetMessage(failed);
        return false;
    }
    call(m_context);
    SetMessage(done);
    return true;
}

bool
EFX_Factory::SuspendContext() {
    return ContextCall(alcSuspendContext, "OpenAL Context suspended",
                       "Failed to suspend OpenAL Context: no valid context");
}

bool
EFX_Factory::ProcessContext() {
    return ContextCall(alcProcessContext, "Processing OpenAL Context",
                       "Failed to process OpenAL Context: no valid context");
}

// Returns true when no error is pending; alGetError also clears the pending error.
bool
EFX_Factory::CheckALError() {
    return alGetError() == AL_NO_ERROR;
}

// Yields 0 both outside the table and for indices at or past m_slotCount, whose ids were zeroed.
ALuint
EFX_Factory::GetSlotId(int index) const {
    return index >= 0 && index < kMaxSlots ? m_slotIds[index] : 0;
}

unsigned
EFX_Factory::GetEffectSlotCount() {
    return m_slotCount;
}

// ---- wrappers ----

EFX_EffectSlot*
EFX_Factory::CreateEffectSlot(int index) {
    // Only slots that were actually generated (index below m_slotCount) can be wrapped, even if
    // index is below kMaxSlots.
    if (m_context == nullptr || index < 0 || index >= static_cast<int>(m_slotCount)) {
        return nullptr;
    }
    // Each index has at most one wrapper, so a repeated call returns the same object.
    if (m_slots[index] != nullptr) {
        return m_slots[index];
    }
    auto* slot = new (std::nothrow) EFX_EffectSlot(*this, index, m_slotIds[index]);
    if (slot == nullptr) {
        AddMessage("Cannot create EffectSlot: unknown error at object creation");
        return nullptr;
    }
    m_slots[index] = slot;
    if (!slot->InitializeEAXSupport()) {
        SetMessagef("Cannot create Slot: %s", slot->GetMessage());
        slot->Release();
        return nullptr;
    }
    AddMessage("EffectSlot creation and EAX intialization successful");
    return slot;
}

EFX_EffectSlot*
EFX_Factory::GetEffectSlot(int index) {
    return index >= 0 && index < kMaxSlots ? m_slots[index] : nullptr;
}

// There is a single listener: an existing one is returned, and a new one is registered only after
// its Initialize succeeds.
EFX_Context*
EFX_Factory::CreateContext() {
    if (m_context == nullptr) {
        return nullptr;
    }
    if (m_listener != nullptr) {
        return m_listener;
    }
    auto* listener = new (std::nothrow) EFX_Context(*this);
    if (listener == nullptr) {
        AddMessage("Context creation failed");
        return nullptr;
    }
    if (!listener->Initialize()) {
        AddMessage("Cannot create Context: ");
        AddMessage(listener->GetMessage());
        listener->Release();
        return nullptr;
    }
    m_listener = listener;
    AddMessage("Context creation and EAX intialization successful");
    return listener;
}

// If allocation fails, the ids are deleted here; once the wrapper is constructed, a failed
// Initialize only calls Release. The wrapper is not registered with the factory.
EFX_3DSource*
EFX_Factory::WrapSource(ALuint source, ALuint buffer, bool hasData) {
    auto* wrapper = new (std::nothrow) EFX_3DSource(*this, source, buffer, hasData);
    if (wrapper == nullptr) {
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    if (!wrapper->Initialize()) {
        SetMessagef("Cannot create source: %s", wrapper->GetMessage());
        wrapper->Release();
        return nullptr;
    }
    SetMessage("Source creation and EFX intialization successful");
    return wrapper;
}

// Produces either both ids or neither. A failed buffer deletes the source and clears the error,
// while a failed source leaves its error pending.
bool
EFX_Factory::GenerateSourceAndBuffer(ALuint& source, ALuint& buffer) {
    ClearALError();
    alGenSources(1, &source);
    if (!ALSucceeded()) {
        return false;
    }
    alGenBuffers(1, &buffer);
    if (!ALSucceeded()) {
        alDeleteSources(1, &source);
        ClearALError();
        return false;
    }
    return true;
}

EFX_3DSource*
EFX_Factory::CreateSource() {
    if (m_context == nullptr) {
        return nullptr;
    }
    ALuint source = 0;
    ALuint buffer = 0;
    if (!GenerateSourceAndBuffer(source, buffer)) {
        return nullptr;
    }
    return WrapSource(source, buffer, false);
}

// The file is loaded into the wave table, its AL format is resolved, and the samples are uploaded.
// The wave record is deleted on every path once it exists. An unsupported layout, such as 24-bit
// samples, fails at GetWaveSamples.
EFX_3DSource*
EFX_Factory::CreateSourceFromFile(const char* path) {
    if (m_context == nullptr) {
        return nullptr;
    }
    if (path == nullptr) {
        AddMessage("Unable to load file: invalid file or file loader");
        return nullptr;
    }
    ALuint source = 0;
    ALuint buffer = 0;
    if (!GenerateSourceAndBuffer(source, buffer)) {
        return nullptr;
    }
    // Deletes both ids and clears the error; it returns nullptr so that each failure path can
    // simply return discard().
    auto discard = [&] {
        alDeleteBuffers(1, &buffer);
        alDeleteSources(1, &source);
        ClearALError();
        return nullptr;
    };
    WaveId id = -1;
    if (m_waves.LoadWaveFile(path, &id) != kWaveOk) {
        return discard();
    }
    WaveSamples samples;
    if (m_waves.GetWaveSamples(id, &samples) != kWaveOk) {
        m_waves.DeleteWaveFile(id);
        return discard();
    }
    ClearALError();
    alBufferData(buffer, samples.format, samples.data, static_cast<ALsizei>(samples.size),
                 static_cast<ALsizei>(samples.frequency));
    // alBufferData copies the samples, so the record can go before the error is checked.
    m_waves.DeleteWaveFile(id);
    if (!ALSucceeded()) {
        return discard();
    }
    return WrapSource(source, buffer, true);
}

} // namespace sonivale
