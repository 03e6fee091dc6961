// EFX_3DSource: the low-pass filter on the direct path and the four aux sends with their filters.
// A changed filter only takes effect when it is attached to the source again.
#include "sonivale/efx_3d_source.h"

#include "al_check.h"
#include "sonivale/efx_factory.h"

namespace sonivale {

// Returns false when the alIsFilter entry point was not loaded, so every filter check here treats
// a missing extension like an invalid filter id and never calls through a null pointer.
bool
EFX_3DSource::IsFilter(ALuint filter) const {
    return m_alIsFilter != nullptr && m_alIsFilter(filter);
}

// A send must fit both the fixed per-source arrays (kMaxSends) and the send count the factory
// reports for the device. For example, if the factory reports 2, only sends 0 and 1 pass, even
// when the arrays hold more.
bool
EFX_3DSource::ValidSend(int send) const {
    return send >= 0 && send < kMaxSends && send < m_factory.GetMaxSends();
}

// Checks only the array bound, not the device's send count. The result is the recorded factory
// slot index for the send, and -1 either for an out-of-range send or for a send routed to no slot.
int
EFX_3DSource::GetAuxSendTarget(int send) const {
    return send >= 0 && send < kMaxSends ? m_sendTargets[send] : -1;
}

// Connects send `send` with its filter to its recorded target slot (or to no slot).
void
EFX_3DSource::AttachSend(int send) {
    const int target = m_sendTargets[send];
    const ALuint slot = target >= 0 ? m_factory.GetSlotId(target) : AL_EFFECTSLOT_NULL;
    // AL_AUXILIARY_SEND_FILTER takes three integers in this order: slot id, send index and filter
    // id.
    alSource3i(m_source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), send,
               static_cast<ALint>(m_sendFilters[send]));
}

// ---- direct filter ----

bool
EFX_3DSource::CreateDirectFilter() {
    // All three entry points must be present before generating, because the new filter is typed
    // and given its gains straight after.
    if (m_alGenFilters == nullptr || m_alFilteri == nullptr || m_alFilterf == nullptr) {
        AddMessage("Error generating Direct filter for source");
        return false;
    }
    // The error state is cleared first so that ALSucceeded judges only the call that follows, not
    // an error left by an earlier call.
    ClearALError();
    m_alGenFilters(1, &m_directFilter);
    // Both checks are needed: the call must raise no error, and the returned name must be a real
    // filter object.
    if (!ALSucceeded() || !IsFilter(m_directFilter)) {
        AddMessage("Error generating Direct filter for source");
        return false;
    }
    ClearALError();
    m_alFilteri(m_directFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    if (!ALSucceeded()) {
        AddMessage("Error setting Direct filter for source to low-pass");
        return false;
    }
    // Unity gain on both bands makes the new low-pass leave the direct path unchanged until a gain
    // is set.
    m_alFilterf(m_directFilter, AL_LOWPASS_GAIN, 1.0f);
    m_alFilterf(m_directFilter, AL_LOWPASS_GAINHF, 1.0f);
    ClearALError();
    // Attaching passes the filter's current settings to the source. This is why the source starts
    // with the unity gains just set.
    alSourcei(m_source, AL_DIRECT_FILTER, static_cast<ALint>(m_directFilter));
    if (!ALSucceeded()) {
        AddMessage("Error attaching Direct filter to source");
        return false;
    }
    return true;
}

// Shared by the direct gain and gainHF setters; `name` only labels the messages. The value is
// written first and the filter is then attached again, because a changed filter takes effect only
// on re-attach. The success message is logged only after both steps pass.
bool
EFX_3DSource::SetDirectFilterValue(ALenum param, const char* name, float value) {
    if (!IsFilter(m_directFilter)) {
        AddMessagef("Error setting source direct %s: invalid Direct filter", name);
        return false;
    }
    ClearALError();
    m_alFilterf(m_directFilter, param, value);
    if (!ALSucceeded()) {
        AddMessagef("Error setting source direct filter %s: alFilterf() failed", name);
        return false;
    }
    ClearALError();
    alSourcei(m_source, AL_DIRECT_FILTER, static_cast<ALint>(m_directFilter));
    if (!ALSucceeded()) {
        AddMessagef("Error attaching Direct filter to source when setting %s", name);
        return false;
    }
    AddMessagef("Source Direct filter %s property set", name);
    return true;
}

// Reads into a local, so `value` is left untouched on any failure. Reading needs no re-attach.
bool
EFX_3DSource::GetDirectFilterValue(ALenum param, const char* name, float& value) {
    if (!IsFilter(m_directFilter)) {
        AddMessagef("Error getting source direct %s: invalid direct filter", name);
        return false;
    }
    ALfloat read = 0.0f;
    ClearALError();
    m_alGetFilterf(m_directFilter, param, &read);
    if (!ALSucceeded()) {
        AddMessagef("Error getting source direct filter %s: alGetFilterf() failed", name);
        return false;
    }
    value = read;
    return true;
}

// These four wrappers differ only in the AL parameter id. The string they pass serves only as the
// name in messages.
bool
EFX_3DSource::SetDirectFilterGain(float gain) {
    return SetDirectFilterValue(AL_LOWPASS_GAIN, "AL_LOWPASS_GAIN", gain);
}
bool
EFX_3DSource::SetDirectFilterGainHF(float gain) {
    return SetDirectFilterValue(AL_LOWPASS_GAINHF, "AL_LOWPASS_GAINHF", gain);
}
bool
EFX_3DSource::GetDirectFilterGain(float& gain) {
    return GetDirectFilterValue(AL_LOWPASS_GAIN, "AL_LOWPASS_GAIN", gain);
}
bool
EFX_3DSource::GetDirectFilterGainHF(float& gain) {
    return GetDirectFilterValue(AL_LOWPASS_GAINHF, "AL_LOWPASS_GAINHF", gain);
}

// ---- aux sends ----

bool
EFX_3DSource::CreateAuxSendFilter(int send, int slot) {
    // The slot is range-checked against kMaxSends, not against a factory slot count. Once the
    // arguments pass, the method returns true, and failures of the AL steps below are reported
    // only through messages.
    if (!ValidSend(send) || slot < 0 || slot >= kMaxSends || m_alGenFilters == nullptr) {
        return false;
    }
    // The target is recorded before the filter exists, so the AttachSend at the end routes the
    // send to `slot`.
    m_sendTargets[send] = slot;
    // A second creation replaces the send's filter instead of leaking the first one.
    if (m_sendFilters[send] != 0 && IsFilter(m_sendFilters[send])) {
        m_alDeleteFilters(1, &m_sendFilters[send]);
        m_sendFilters[send] = 0;
    }
    ClearALError();
    // The new filter name is written straight into the send's array entry.
    m_alGenFilters(1, &m_sendFilters[send]);
    if (!ALSucceeded() || !IsFilter(m_sendFilters[send])) {
        AddMessage("Error generating Aux Send filter for source");
    }
    ClearALError();
    m_alFilteri(m_sendFilters[send], AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    if (!ALSucceeded()) {
        AddMessage("Error setting Aux Send filter for source to low-pass ");
    }
    // Unity gains, as for the direct filter, so the send starts unfiltered.
    m_alFilterf(m_sendFilters[send], AL_LOWPASS_GAIN, 1.0f);
    m_alFilterf(m_sendFilters[send], AL_LOWPASS_GAINHF, 1.0f);
    ClearALError();
    // AttachSend reads the target recorded above together with the new filter id.
    AttachSend(send);
    if (!ALSucceeded()) {
        AddMessage("Error attaching Aux Send filter to source ");
    } else {
        AddMessagef("Source low-pass aux send filter %d created (feeding slot %d)", send, slot);
    }
    return true;
}

bool
EFX_3DSource::RouteAuxSend(int send, int slot) {
    // Here -1 is accepted as "no slot", and AttachSend then passes AL_EFFECTSLOT_NULL while the
    // send keeps its filter. The error from attaching is cleared without being checked, so any
    // valid arguments return true. For example, RouteAuxSend(1, -1) records -1 and disables send
    // 1.
    if (!ValidSend(send) || slot < -1 || slot >= kMaxSends) {
        return false;
    }
    m_sendTargets[send] = slot;
    ClearALError();
    AttachSend(send);
    ClearALError();
    if (slot < 0) {
        AddMessagef("Source aux send filter %d now disabled (feeds AL_EFFECTSLOT_NULL)", send);
    } else {
        AddMessagef("Source aux send filter %d now feeding slot %d", send, slot);
    }
    return true;
}

bool
EFX_3DSource::DeleteAuxSendFilter(int send) {
    if (!ValidSend(send)) {
        return false;
    }
    // The send is disconnected before the filter is deleted, so the source no longer refers to the
    // filter at that point.
    if (!RouteAuxSend(send, -1)) {
        AddMessage("Error disabling the Aux Send filter prior to deleting the filter ");
        return false;
    }
    ClearALError();
    if (m_alDeleteFilters != nullptr) {
        m_alDeleteFilters(1, &m_sendFilters[send]);
    }
    // A missing delete entry point counts as a failure. The filter id is then kept, although
    // RouteAuxSend has already set the target to -1.
    if (m_alDeleteFilters == nullptr || !ALSucceeded()) {
        AddMessage("Error deleting Source Aux Send filter");
        return false;
    }
    // A filter of 0 and a target of -1 mark the send as empty. CreateAuxSendFilter's reuse check
    // and GetAuxSendTarget depend on these values.
    m_sendFilters[send] = 0;
    m_sendTargets[send] = -1;
    AddMessagef("Source aux send filter %d deleted", send);
    return true;
}

bool
EFX_3DSource::SetAuxSendFilterValue(int send, ALenum param, float value) {
    // The send is not range-checked here, because the public setters check it first. `hf` only
    // chooses the message texts.
    const bool hf = param == AL_LOWPASS_GAINHF;
    if (!IsFilter(m_sendFilters[send])) {
        AddMessage(hf ? "Error setting Aux Send filter gainHF: invalid filter"
                      : "Error setting Aux Send filter gain: invalid filter");
        return false;
    }
    ClearALError();
    m_alFilterf(m_sendFilters[send], param, value);
    if (!ALSucceeded()) {
        AddMessage(hf ? "Error setting Aux Send filter AL_LOWPASS_GAINHF (filter created?)"
                      : "Error setting Aux Send filter AL_LOWPASS_GAIN (filter created?)");
        return false;
    }
    ClearALError();
    // Attaching again makes the new value take effect, and it also reapplies the send's current
    // target.
    AttachSend(send);
    if (!ALSucceeded()) {
        AddMessage("Error attaching Aux Send filter to source when setting filter gain ");
        return false;
    }
    AddMessagef(hf ? "Source aux send filter %d AL_LOWPASS_GAINHF set"
                   : "Source aux send filter %d AL_LOWPASS_GAIN set",
                send);
    return true;
}

bool
EFX_3DSource::SetAuxSendFilterGain(int send, float gain) {
    // The && short-circuits, so an invalid send never indexes the per-send arrays.
    return ValidSend(send) && SetAuxSendFilterValue(send, AL_LOWPASS_GAIN, gain);
}

bool
EFX_3DSource::SetAuxSendFilterGainHF(int send, float gain) {
    return ValidSend(send) && SetAuxSendFilterValue(send, AL_LOWPASS_GAINHF, gain);
}

bool
EFX_3DSource::GetAuxSendFilterGains(int send, float& gain, float& gainHF) {
    if (!ValidSend(send)) {
        return false;
    }
    const ALuint filter = m_sendFilters[send];
    if (!IsFilter(filter)) {
        AddMessage("Error getting Aux Send filter gains: invalid filter ");
        return false;
    }
    ALfloat read = 0.0f;
    ClearALError();
    // The two gains are read one after the other. If the HF read fails, `gain` has already been
    // written even though the result is false.
    m_alGetFilterf(filter, AL_LOWPASS_GAIN, &read);
    if (!ALSucceeded()) {
        AddMessage("Error getting Aux Send filter AL_LOWPASS_GAIN ");
        return false;
    }
    gain = read;
    ClearALError();
    m_alGetFilterf(filter, AL_LOWPASS_GAINHF, &read);
    if (!ALSucceeded()) {
        AddMessage("Error getting Aux Send filter AL_LOWPASS_GAINHF ");
        return false;
    }
    gainHF = read;
    return true;
}

} // namespace sonivale
