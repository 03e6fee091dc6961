// EFX_3DSource: lifetime, playback, sound loading and the OpenAL and EFX source properties.
// The direct filter and the aux sends are in efx_3d_source_filters.cpp.
#include "sonivale/efx_3d_source.h"

#include "al_check.h"
#include "sonivale/efx_factory.h"
#include "sonivale/efx_procs.h"

namespace sonivale {

// The source and buffer come already generated from the factory, and the destructor deletes both.
// The buffer is attached here only when the factory filled it with data; otherwise LoadWaveData
// attaches it after filling.
EFX_3DSource::EFX_3DSource(EFX_Factory& factory, ALuint source, ALuint buffer, bool hasData)
    : m_factory(factory), m_source(source), m_buffer(buffer) {
    if (hasData) {
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
    }
}

// When the source name is no longer valid, the destructor returns at once and deletes neither the
// buffer nor the filters.
EFX_3DSource::~EFX_3DSource() {
    if (!alIsSource(m_source)) {
        return;
    }
    // A playing source keeps its buffer in use, and a buffer in use cannot be deleted.
    alSourceStop(m_source);
    // Detaching the buffer from the stopped source is what allows alDeleteBuffers to remove it.
    alSourcei(m_source, AL_BUFFER, 0);
    alDeleteBuffers(1, &m_buffer);
    alDeleteSources(1, &m_source);
    // The filters are deleted only when Initialize loaded both entry points. Zero names are
    // never-created filters and are skipped.
    if (m_alDeleteFilters != nullptr && m_alIsFilter != nullptr) {
        for (ALuint filter : m_sendFilters) {
            if (filter != 0 && m_alIsFilter(filter)) {
                m_alDeleteFilters(1, &filter);
            }
        }
        if (m_directFilter != 0 && m_alIsFilter(m_directFilter)) {
            m_alDeleteFilters(1, &m_directFilter);
        }
    }
    // Errors raised during teardown are discarded so they are not reported by the next wrapper
    // call.
    ClearALError();
}

// Loads the seven filter entry points in order. Because of &&, the first one missing stops the
// chain, and only its message is appended. CreateDirectFilter runs only when all seven are
// present.
bool
EFX_3DSource::Initialize() {
    auto load = [this](auto& fn, const char* name, const char* missing) {
        return LoadProcOrLog(*this, fn, name, missing);
    };
    const bool loaded =
        load(m_alGenFilters, "alGenFilters", "EFX extension: alGenFilters is unavailable..\n") &&
        load(m_alDeleteFilters, "alDeleteFilters", "EFX extension: alDeleteFilters is unavailable..\n") &&
        load(m_alIsFilter, "alIsFilter", "EFX extension: alIsFilter is unavailable..\n") &&
        load(m_alFilteri, "alFilteri", "EFX extension: alFilteri is unavailable..\n") &&
        load(m_alFilterf, "alFilterf", "EFX extension: alFilterf is unavailable..\n") &&
        load(m_alGetFilteri, "alGetFilteri", "EFX extension: alGetFilteri is unavailable..\n") &&
        load(m_alGetFilterf, "alGetFilterf", "EFX extension: alGetFilterf is unavailable..\n");
    return loaded && CreateDirectFilter();
}

bool
EFX_3DSource::SetDefaults() {
    // Stops at the first setter that fails, and each setter appends its own message, so the log
    // shows how far the defaults got. With the listener's defaults (at the origin, facing
    // (0,0,-1)), position (0,0,-1) puts the source one unit straight ahead. Cone angles of 360
    // give no directional attenuation.
    return SetHeadRelativeMode(false) && SetPosition(0.0f, 0.0f, -1.0f) && SetVelocity(0.0f, 0.0f, 0.0f) &&
           SetDirection(0.0f, 0.0f, -1.0f) && SetConeAngles(360, 360) && SetConeOuterGain(1.0f) &&
           SetGain(1.0f) && SetReferenceDistance(1.0f) && SetMaxDistance(100.0f) && SetVolume(1.0f) &&
           SetMinGain(0.0f) && SetALMaxGain(1.0f) && SetRolloffFactor(1.0f) && SetPitch(1.0f) &&
           SetDirectFilterGain(1.0f) && SetDirectFilterGainHF(1.0f) && SetDirectFilterGainHFAuto(true) &&
           SetConeOuterGainHF(1.0f) && SetAirAbsorptionFactor(0.0f) && SetRoomRolloffFactor(0.0f) &&
           SetAuxSendFilterGainAuto(true) && SetAuxSendFilterGainHFAuto(true);
}

// ---- playback and sound ----

bool
EFX_3DSource::Play() {
    // Plays once, without looping.
    return PlayLooped(false);
}

bool
EFX_3DSource::PlayLooped(bool loop) {
    // The looping flag must be accepted before play starts. The message is appended only when the
    // source is invalid or the flag fails; a failing alSourcePlay returns false with no message.
    if (alIsSource(m_source)) {
        ClearALError();
        alSourcei(m_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        if (ALSucceeded()) {
            alSourcePlay(m_source);
            return ALSucceeded();
        }
    }
    AddMessage("PlayLooped() failed");
    return false;
}

bool
EFX_3DSource::Stop() {
    // Stops the source but leaves it invalid-source errors to the message; an OpenAL error returns
    // false silently.
    if (!alIsSource(m_source)) {
        AddMessage("Stop() failed");
        return false;
    }
    ClearALError();
    alSourceStop(m_source);
    return ALSucceeded();
}

bool
EFX_3DSource::LoadWaveData(const char* path) {
    // The wave is loaded through the factory's shared CWaves table. Its entry is deleted on every
    // path after a successful load, so failures do not fill the 1024-entry table.
    if (path == nullptr) {
        AddMessage("Unable to load file: invalid file or file loader");
        return false;
    }
    CWaves& waves = m_factory.GetWaveLoader();
    WaveId id = -1;
    if (waves.LoadWaveFile(path, &id) != kWaveOk) {
        AddMessage("Failed to load file.");
        return false;
    }
    WaveSamples samples;
    // A wave with no OpenAL format fails here without a message of its own.
    if (waves.GetWaveSamples(id, &samples) != kWaveOk) {
        waves.DeleteWaveFile(id);
        return false;
    }
    // OpenAL refuses to fill a buffer that is attached to a source, so the buffer is detached
    // first.
    alSourcei(m_source, AL_BUFFER, 0);
    ClearALError();
    alBufferData(m_buffer, samples.format, samples.data, static_cast<ALsizei>(samples.size),
                 static_cast<ALsizei>(samples.frequency));
    // alBufferData has copied the samples into OpenAL, so the wave record can be freed straight
    // away.
    waves.DeleteWaveFile(id);
    const bool filled = ALSucceeded();
    if (!filled) {
        AddMessage("Error loading WAV data into buffer");
    }
    // Clears the error state so the reattach is judged on its own, not on a failed fill.
    ClearALError();
    // The buffer is reattached even when filling failed, so the source keeps its buffer. The call
    // returns true only when both the fill and the attach worked.
    alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
    if (!ALSucceeded()) {
        AddMessage("Error setting Source AL_BUFFER");
        return false;
    }
    if (filled) {
        AddMessage("Data loaded into Buffer and Buffer attached to Source");
    }
    return filled;
}

// ---- OpenAL source properties ----

template <typename Call>
bool
EFX_3DSource::SetCore(const CoreMessages& messages, Call call) {
    // Messages are in the order ok, alError, notSource. A null notSource, as SetReferenceDistance
    // passes, means an invalid source fails without a message. Success always appends the ok text.
    if (!alIsSource(m_source)) {
        if (messages.notSource != nullptr) {
            AddMessage(messages.notSource);
        }
        return false;
    }
    ClearALError();
    call();
    if (!ALSucceeded()) {
        AddMessage(messages.alError);
        return false;
    }
    AddMessage(messages.ok);
    return true;
}

// Only an invalid source appends a message; an OpenAL error in the read returns false silently.
// The lambda writes straight into the caller's variables.
template <typename Call>
bool
EFX_3DSource::GetCore(const char* notSource, Call call) {
    if (!alIsSource(m_source)) {
        AddMessage(notSource);
        return false;
    }
    ClearALError();
    call();
    return ALSucceeded();
}

bool
EFX_3DSource::SetPitch(float pitch) {
    return SetCore({"Source AL_PITCH set", "OpenAL Error when trying to set Source AL_PITCH",
                    "Source AL_PITCH set failed"},
                   [&] { alSourcef(m_source, AL_PITCH, pitch); });
}

bool
EFX_3DSource::SetHeadRelativeMode(bool relative) {
    // Relative mode makes the position and other source vectors relative to the listener instead
    // of to the world.
    return SetCore({"Head relative mode set", "OpenAL Error when trying to set head relative mode",
                    "SetHeadRelativeMode() failed"},
                   [&] { alSourcei(m_source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE); });
}

bool
EFX_3DSource::SetPosition(float x, float y, float z) {
    return SetCore({"Source AL_POSITION set", "OpenAL Error when trying to set AL_POSITION",
                    "Source AL_POSITION set failed: not a source"},
                   [&] { alSource3f(m_source, AL_POSITION, x, y, z); });
}

bool
EFX_3DSource::SetVelocity(float x, float y, float z) {
    return SetCore({"Source AL_VELOCITY set", "OpenAL Error when trying to set AL_VELOCITY",
                    "Source AL_VELOCITY set failed: not a source"},
                   [&] { alSource3f(m_source, AL_VELOCITY, x, y, z); });
}

bool
EFX_3DSource::SetDirection(float x, float y, float z) {
    return SetCore({"Source AL_DIRECTION set", "OpenAL Error when trying to set Source AL_DIRECTION",
                    "Source AL_DIRECTION set failed: no a source"},
                   [&] { alSource3f(m_source, AL_DIRECTION, x, y, z); });
}

bool
EFX_3DSource::SetConeAngles(int inner, int outer) {
    // A single ClearALError is enough, because ALSucceeded reads alGetError, which also resets the
    // error state before the second call.
    if (!alIsSource(m_source)) {
        AddMessage("Source AL_CONE_INNER_ANGLE/AL_CONE_OUTER_ANGLE set failed: not a source");
        return false;
    }
    // The outer angle is written only when the inner one was taken; either failure is one message.
    ClearALError();
    alSourcei(m_source, AL_CONE_INNER_ANGLE, inner);
    bool ok = ALSucceeded();
    if (ok) {
        alSourcei(m_source, AL_CONE_OUTER_ANGLE, outer);
        ok = ALSucceeded();
    }
    AddMessage(ok ? "Source AL_CONE_INNER_ANGLE/AL_CONE_OUTER_ANGLE set"
                  : "OpenAL Error when trying to set Source AL_CONE_INNER_ANGLE/AL_CONE_OUTER_ANGLE");
    return ok;
}

bool
EFX_3DSource::SetConeOuterGain(float gain) {
    return SetCore({"Source AL_CONE_OUTER_GAIN set",
                    "OpenAL Error when trying to set Source AL_CONE_OUTER_GAIN",
                    "Source AL_CONE_OUTER_GAIN set failed"},
                   [&] { alSourcef(m_source, AL_CONE_OUTER_GAIN, gain); });
}

bool
EFX_3DSource::SetGain(float gain) {
    return SetCore(
        {"Source AL_GAIN set", "OpenAL Error when trying to set Source AL_GAIN", "Source AL_GAIN failed"},
        [&] { alSourcef(m_source, AL_GAIN, gain); });
}

bool
EFX_3DSource::SetReferenceDistance(float distance) {
    // No message is appended when the source name is invalid.
    return SetCore({"Source AL_REFERENCE_DISTANCE set",
                    "OpenAL Error when trying to set Source AL_REFERENCE_DISTANCE", nullptr},
                   [&] { alSourcef(m_source, AL_REFERENCE_DISTANCE, distance); });
}

bool
EFX_3DSource::SetMaxDistance(float distance) {
    return SetCore({"Source AL_MAX_DISTANCE set", "OpenAL Error when trying to set Source AL_MAX_DISTANCE",
                    "Source AL_MAX_DISTANCE set failed"},
                   [&] { alSourcef(m_source, AL_MAX_DISTANCE, distance); });
}

bool
EFX_3DSource::SetMinGain(float gain) {
    return SetCore({"Source AL_MIN_GAIN set", "OpenAL Error when trying to set Source AL_MIN_GAIN",
                    "Source AL_MIN_GAIN set failed"},
                   [&] { alSourcef(m_source, AL_MIN_GAIN, gain); });
}

bool
EFX_3DSource::SetALMaxGain(float gain) {
    return SetCore(
        {"Source AL_MAX_GAIN set", "OpenAL Error when trying to set AL_MAX_GAIN", "SetALMaxGain() failed"},
        [&] { alSourcef(m_source, AL_MAX_GAIN, gain); });
}

bool
EFX_3DSource::SetRolloffFactor(float factor) {
    return SetCore({"Source AL_ROLLOFF_FACTOR set",
                    "OpenAL Error when trying to set Source AL_ROLLOFF_FACTOR",
                    "Source AL_ROLLOFF_FACTOR set failed"},
                   [&] { alSourcef(m_source, AL_ROLLOFF_FACTOR, factor); });
}

bool
EFX_3DSource::GetPitch(float& pitch) {
    return GetCore("Source AL_PITCH get failed", [&] { alGetSourcef(m_source, AL_PITCH, &pitch); });
}

bool
EFX_3DSource::GetHeadRelativeMode(bool& relative) {
    // Reads into a local so `relative` is left unchanged on failure. Any value other than AL_TRUE
    // reads as false.
    ALint value = 0;
    const bool ok =
        GetCore("GetHeadRelativeMode() failed", [&] { alGetSourcei(m_source, AL_SOURCE_RELATIVE, &value); });
    if (ok) {
        relative = value == AL_TRUE;
    }
    return ok;
}

bool
EFX_3DSource::GetPosition(float& x, float& y, float& z) {
    return GetCore("GetPosition() failed", [&] { alGetSource3f(m_source, AL_POSITION, &x, &y, &z); });
}

bool
EFX_3DSource::GetVelocity(float& x, float& y, float& z) {
    return GetCore("GetVelocity() failed", [&] { alGetSource3f(m_source, AL_VELOCITY, &x, &y, &z); });
}

bool
EFX_3DSource::GetConeOrientation(float& x, float& y, float& z) {
    return GetCore("GetConeOrientation() failed", [&] { alGetSource3f(m_source, AL_DIRECTION, &x, &y, &z); });
}

bool
EFX_3DSource::GetConeAngles(int& inner, int& outer) {
    // The outer angle is read only when the inner one was. If the second read fails, `inner` has
    // already been written.
    if (!GetCore("GetConeAngles() failed", [&] { alGetSourcei(m_source, AL_CONE_INNER_ANGLE, &inner); })) {
        return false;
    }
    return GetCore("GetConeAngles() failed", [&] { alGetSourcei(m_source, AL_CONE_OUTER_ANGLE, &outer); });
}

bool
EFX_3DSource::GetConeOuterGain(float& gain) {
    return GetCore("Source AL_CONE_OUTER_GAIN failed",
                   [&] { alGetSourcef(m_source, AL_CONE_OUTER_GAIN, &gain); });
}

bool
EFX_3DSource::GetGain(float& gain) {
    return GetCore("Source AL_GAIN get failed", [&] { alGetSourcef(m_source, AL_GAIN, &gain); });
}

bool
EFX_3DSource::GetReferenceDistance(float& distance) {
    return GetCore("Source AL_REFERENCE_DISTANCE get failed",
                   [&] { alGetSourcef(m_source, AL_REFERENCE_DISTANCE, &distance); });
}

bool
EFX_3DSource::GetMaxDistance(float& distance) {
    return GetCore("Source AL_MAX_DISTANCE get failed",
                   [&] { alGetSourcef(m_source, AL_MAX_DISTANCE, &distance); });
}

bool
EFX_3DSource::GetMinGain(float& gain) {
    return GetCore("Source AL_MIN_GAIN get failed", [&] { alGetSourcef(m_source, AL_MIN_GAIN, &gain); });
}

bool
EFX_3DSource::GetALMaxGain(float& gain) {
    return GetCore("GetALMaxGain() failed", [&] { alGetSourcef(m_source, AL_MAX_GAIN, &gain); });
}

bool
EFX_3DSource::GetRolloffFactor(float& factor) {
    return GetCore("Source AL_ROLLOFF_FACTOR get failed",
                   [&] { alGetSourcef(m_source, AL_ROLLOFF_FACTOR, &factor); });
}

// ---- EFX source properties ----

bool
EFX_3DSource::SetSourceFloat(ALenum param, const char* label, float value) {
    // The label appears only in the messages. Unlike SetCore, these helpers build their texts with
    // printf formatting.
    if (!alIsSource(m_source)) {
        AddMessagef("Not a valid source , cannot set %s property", label);
        return false;
    }
    ClearALError();
    alSourcef(m_source, param, value);
    if (!ALSucceeded()) {
        AddMessagef("Error setting %s in source object: alSourcef() failed", label);
        return false;
    }
    AddMessagef("Source %s property set", label);
    return true;
}

bool
EFX_3DSource::SetSourceBool(ALenum param, const char* label, bool value) {
    if (!alIsSource(m_source)) {
        AddMessagef("Not a valid source, cannot set %s property", label);
        return false;
    }
    ClearALError();
    // The flag is written as the integers 1 and 0.
    alSourcei(m_source, param, value ? 1 : 0);
    if (!ALSucceeded()) {
        AddMessagef("Error setting %s in source object: alSourcei() failed", label);
        return false;
    }
    AddMessagef("Source %s property set", label);
    return true;
}

bool
EFX_3DSource::GetSourceFloat(ALenum param, const char* label, float& value) {
    if (!alIsSource(m_source)) {
        AddMessagef("Not a valid source, cannot get %s property", label);
        return false;
    }
    // Reads into a local and copies it to `value` only on success, so the caller's variable keeps
    // its old contents when the read fails.
    ALfloat read = 0.0f;
    ClearALError();
    alGetSourcef(m_source, param, &read);
    if (!ALSucceeded()) {
        AddMessagef("Error retrieving %s property from source object: alGetSourcef() failed", label);
        return false;
    }
    value = read;
    return true;
}

bool
EFX_3DSource::GetSourceInt(ALenum param, const char* label, int& value) {
    if (!alIsSource(m_source)) {
        AddMessagef("Not a valid source, cannot get %s property", label);
        return false;
    }
    ALint read = 0;
    ClearALError();
    alGetSourcei(m_source, param, &read);
    if (!ALSucceeded()) {
        AddMessagef("Error retrieving %s property from source object: alGetSourcei() failed", label);
        return false;
    }
    value = read;
    return true;
}

bool
EFX_3DSource::GetSourceBool(ALenum param, const char* label, bool& value) {
    int read = 0;
    if (!GetSourceInt(param, label, read)) {
        return false;
    }
    // Only exactly 1 counts as true; any other stored integer, such as 2, reads as false.
    value = read == 1;
    return true;
}

bool
EFX_3DSource::SetConeOuterGainHF(float gain) {
    return SetSourceFloat(AL_CONE_OUTER_GAINHF, "AL_CONE_OUTER_GAINHF", gain);
}
bool
EFX_3DSource::SetAirAbsorptionFactor(float factor) {
    return SetSourceFloat(AL_AIR_ABSORPTION_FACTOR, "AL_AIR_ABSORPTION_FACTOR", factor);
}
bool
EFX_3DSource::SetRoomRolloffFactor(float factor) {
    return SetSourceFloat(AL_ROOM_ROLLOFF_FACTOR, "AL_ROOM_ROLLOFF_FACTOR", factor);
}
bool
EFX_3DSource::SetDirectFilterGainHFAuto(bool on) {
    return SetSourceBool(AL_DIRECT_FILTER_GAINHF_AUTO, "AL_DIRECT_FILTER_GAINHF_AUTO", on);
}
bool
EFX_3DSource::SetAuxSendFilterGainAuto(bool on) {
    // The message label differs from the OpenAL enum name; only the label shows in the log.
    return SetSourceBool(AL_AUXILIARY_SEND_FILTER_GAIN_AUTO, "AL_AUXSEND_FILTER_GAIN_AUTO", on);
}
bool
EFX_3DSource::SetAuxSendFilterGainHFAuto(bool on) {
    return SetSourceBool(AL_AUXILIARY_SEND_FILTER_GAINHF_AUTO, "AL_AUXSEND_FILTER_GAINHF_AUTO", on);
}
bool
EFX_3DSource::GetRoomRolloffFactor(float& factor) {
    return GetSourceFloat(AL_ROOM_ROLLOFF_FACTOR, "AL_ROOM_ROLLOFF_FACTOR", factor);
}
bool
EFX_3DSource::GetConeOuterGainHF(float& gain) {
    return GetSourceFloat(AL_CONE_OUTER_GAINHF, "AL_CONE_OUTER_GAINHF", gain);
}
bool
EFX_3DSource::GetAirAbsorptionFactor(float& factor) {
    return GetSourceFloat(AL_AIR_ABSORPTION_FACTOR, "AL_AIR_ABSORPTION_FACTOR", factor);
}
bool
EFX_3DSource::GetDirectFilterGainHFAuto(bool& on) {
    return GetSourceBool(AL_DIRECT_FILTER_GAINHF_AUTO, "AL_DIRECT_FILTER_GAINHF_AUTO", on);
}
bool
EFX_3DSource::GetAuxSendFilterGainAuto(bool& on) {
    return GetSourceBool(AL_AUXILIARY_SEND_FILTER_GAIN_AUTO, "AL_AUXSEND_FILTER_GAIN_AUTO", on);
}
bool
EFX_3DSource::GetAuxSendFilterGainHFAuto(bool& on) {
    return GetSourceBool(AL_AUXILIARY_SEND_FILTER_GAINHF_AUTO, "AL_AUXSEND_FILTER_GAINHF_AUTO", on);
}
// Passes on the raw OpenAL source type integer without converting it.
bool
EFX_3DSource::GetSourceType(int& type) {
    return GetSourceInt(AL_SOURCE_TYPE, "AL_SOURCE_TYPE", type);
}

} // namespace sonivale
