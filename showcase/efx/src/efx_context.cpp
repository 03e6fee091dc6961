// EFX_Context: listener and context-wide properties, each call judged by alGetError.
#include "sonivale/efx_context.h"

#include "al_check.h"
#include "sonivale/efx_factory.h"

namespace sonivale {
namespace {

// The table order defines the index used by SetDistanceModel and GetDistanceModel. For example,
// index 2 is Inverse Distance Clamped, which SetDefaults selects. Reordering the entries changes
// what stored indices mean.
constexpr DistanceModelEntry kDistanceModels[kDistanceModelCount] = {
    {AL_NONE, "None"},
    {AL_INVERSE_DISTANCE, "Inverse Distance"},
    {AL_INVERSE_DISTANCE_CLAMPED, "Inverse Distance Clamped"},
    {AL_LINEAR_DISTANCE, "Linear Distance"},
    {AL_LINEAR_DISTANCE_CLAMPED, "Linear Distance Clamped"},
    {AL_EXPONENT_DISTANCE, "Exponential Distance"},
    {AL_EXPONENT_DISTANCE_CLAMPED, "Exponential Distance Clamped"},
};

} // namespace

const DistanceModelEntry*
FindDistanceModel(int index) {
    // Gives null for an index outside the table, such as -1 or kDistanceModelCount, so callers
    // fail before any AL call.
    return index >= 0 && index < kDistanceModelCount ? &kDistanceModels[index] : nullptr;
}

int
DistanceModelIndex(ALenum model) {
    // Linear search that returns the first matching entry, or -1 for an enum that is not in the
    // table.
    for (int i = 0; i < kDistanceModelCount; ++i) {
        if (kDistanceModels[i].model == model) {
            return i;
        }
    }
    return -1;
}

EFX_Context::EFX_Context(EFX_Factory& factory) : m_factory(factory) {
}

EFX_Context::~EFX_Context() {
    // The factory is told of this object's destruction, so the factory must outlive the context.
    m_factory.ForgetListener(this);
}

// Runs one OpenAL call between the error clear and the verdict, appending the matching message.
template <typename Call>
static bool
Judged(ExecLog& log, const char* ok, const char* failed, Call call) {
    ClearALError();
    call();
    if (!ALSucceeded()) {
        log.AddMessage(failed);
        return false;
    }
    // A null `ok` text keeps successful calls quiet. The getters use this, so only failed reads
    // are logged.
    if (ok != nullptr) {
        log.AddMessage(ok);
    }
    return true;
}

bool
EFX_Context::SetGain(float gain) {
    // `*this` is passed as the ExecLog, so the messages go to this context's own log.
    return Judged(*this, "Listener AL_GAIN set", "Set Listener AL_GAIN failed",
                  [&] { alListenerf(AL_GAIN, gain); });
}

bool
EFX_Context::GetGain(float& gain) {
    return Judged(*this, nullptr, "Get Listener AL_GAIN failed", [&] { alGetListenerf(AL_GAIN, &gain); });
}

bool
EFX_Context::SetDefaults() {
    // The && chain stops at the first failure and leaves the properties set before it in place.
    // The orientation faces -Z with +Y up, and model index 2 is Inverse Distance Clamped.
    return SetPosition(0.0f, 0.0f, 0.0f) && SetOrientation(0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f) &&
           SetDopplerFactor(1.0f) && SetVelocity(0.0f, 0.0f, 0.0f) && SetDistanceModel(2) &&
           SetSpeedOfSound(343.3f) && SetGain(1.0f);
}

bool
EFX_Context::SetPosition(float x, float y, float z) {
    return Judged(*this, "Listener AL_POSITION set", "Set Listener AL_POSITION failed",
                  [&] { alListener3f(AL_POSITION, x, y, z); });
}

bool
EFX_Context::SetOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ) {
    // AL_ORIENTATION expects six floats: the "at" vector followed by the "up" vector.
    const ALfloat orientation[6] = {atX, atY, atZ, upX, upY, upZ};
    return Judged(*this, "Listener AL_ORIENTATION set", "Listener AL_ORIENTATION failed",
                  [&] { alListenerfv(AL_ORIENTATION, orientation); });
}

bool
EFX_Context::SetVelocity(float x, float y, float z) {
    return Judged(*this, "Listener AL_VELOCITY set", "Set Listener AL_VELOCITY failed",
                  [&] { alListener3f(AL_VELOCITY, x, y, z); });
}

bool
EFX_Context::SetDopplerFactor(float factor) {
    const bool ok = Judged(*this, "alDopplerFactor() successful", "alDopplerFactor() failed",
                           [&] { alDopplerFactor(factor); });
    // The cached factor changes only when OpenAL accepted the new value.
    if (ok) {
        m_dopplerFactor = factor;
    }
    return ok;
}

bool
EFX_Context::SetRollOffFactor() {
    // Always fails and logs a message; no AL call is made.
    AddMessage("Set RollOff factor failed: not supported in OpenAL");
    return false;
}

bool
EFX_Context::SetDistanceModel(int index) {
    // An out-of-range index fails here, before any AL call.
    const DistanceModelEntry* entry = FindDistanceModel(index);
    if (entry == nullptr) {
        AddMessage("Set Distance model failed: invalid distance model");
        return false;
    }
    return Judged(*this, "alDistanceModel() set", "Set Distance model failed",
                  [&] { alDistanceModel(entry->model); });
}

bool
EFX_Context::SetSpeedOfSound(float speed) {
    return Judged(*this, "alSpeedOfSound() successful", "alSpeedOfSound() failed",
                  [&] { alSpeedOfSound(speed); });
}

bool
EFX_Context::GetPosition(float& x, float& y, float& z) {
    return Judged(*this, nullptr, "Get Listener Position failed",
                  [&] { alGetListener3f(AL_POSITION, &x, &y, &z); });
}

bool
EFX_Context::GetOrientation(float at[3], float up[3]) {
    // The buffer is zero-initialised and split only on success: elements 0 to 2 go to `at`,
    // elements 3 to 5 go to `up`.
    ALfloat orientation[6] = {};
    const bool ok = Judged(*this, nullptr, "Get Listener Orientation failed",
                           [&] { alGetListenerfv(AL_ORIENTATION, orientation); });
    if (ok) {
        for (int i = 0; i < 3; ++i) {
            at[i] = orientation[i];
            up[i] = orientation[i + 3];
        }
    }
    return ok;
}

bool
EFX_Context::GetVelocity(float& x, float& y, float& z) {
    return Judged(*this, nullptr, "Get Listener AL_VELOCITY failed",
                  [&] { alGetListener3f(AL_VELOCITY, &x, &y, &z); });
}

bool
EFX_Context::GetDopplerFactor(float& factor) {
    ALfloat value = 0.0f;
    const bool ok = Judged(*this, "GetDopplerFactor() successful", "Error querying Doppler factor",
                           [&] { value = alGetFloat(AL_DOPPLER_FACTOR); });
    if (ok) {
        // A successful read also refreshes the cached factor, keeping it in line with the context.
        m_dopplerFactor = value;
        factor = value;
    }
    return ok;
}

bool
EFX_Context::GetRollOffFactor() {
    AddMessage("GetRollOffFactor() failed: property not supported in OpenAL");
    return false;
}

bool
EFX_Context::GetDistanceModel(int& index) {
    ALint model = 0;
    if (!Judged(*this, nullptr, "Error querying Distance model",
                [&] { model = alGetInteger(AL_DISTANCE_MODEL); })) {
        return false;
    }
    // The AL enum is mapped back to a table index. A model missing from the table fails and leaves
    // `index` unchanged.
    const int found = DistanceModelIndex(model);
    if (found < 0) {
        AddMessage("Error querying Distance model: invalid distance model returned");
        return false;
    }
    index = found;
    return true;
}

bool
EFX_Context::GetSpeedOfSound(float& speed) {
    ALfloat value = 0.0f;
    const bool ok = Judged(*this, "Get AL_SPEED_OF_SOUND successful", "Error querying AL_SPEED_OF_SOUND",
                           [&] { value = alGetFloat(AL_SPEED_OF_SOUND); });
    if (ok) {
        speed = value;
    }
    return ok;
}

} // namespace sonivale
