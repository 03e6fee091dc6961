// UI_EFX_Bridge: reading an object's values back into its page's observables. Every refresh runs
// with notifications suspended, so setting an observable here never writes back to the object.
#include "bridge/observable_codes.h"
#include "bridge/ui_efx_bridge.h"

#include "sonivale/efx_3d_source.h"
#include "sonivale/efx_context.h"
#include "sonivale/efx_effect_slot.h"

#include <algorithm>

namespace sonivale {

void
UI_EFX_Bridge::RefreshListener() {
    EFX_Context* listener = m_listener;
    if (listener == nullptr) {
        return;
    }
    {
        // The suspension ends with this inner scope, so the change hooks below run with the
        // earlier notification state restored.
        NotificationsSuspended suspended(*this);
        const auto setVector = [&](int first, const float v[3]) {
            for (int i = 0; i < 3; ++i) {
                SetObserved(kKindNumeric, kFamilyListener, 0, first + i, v[i]);
            }
        };
        // A failing getter leaves its control as it was and reports on the console.
        const auto read = [&](bool ok, auto apply) {
            if (ok) {
                apply();
            } else {
                CopyLogToConsole(*listener);
            }
        };
        float value = 0.0f;
        // v is reused for position, at and velocity; each successful getter overwrites it before
        // its observables are set.
        float v[3] = {};
        float up[3] = {};
        read(listener->GetGain(value),
             [&] { SetObserved(kKindNumeric, kFamilyListener, 0, kListenerGain, value); });
        read(listener->GetPosition(v[0], v[1], v[2]), [&] { setVector(kListenerPositionX, v); });
        read(listener->GetOrientation(v, up), [&] {
            setVector(kListenerAtX, v);
            setVector(kListenerUpX, up);
        });
        read(listener->GetVelocity(v[0], v[1], v[2]), [&] { setVector(kListenerVelocityX, v); });
        read(listener->GetDopplerFactor(value),
             [&] { SetObserved(kKindNumeric, kFamilyListener, 0, kListenerDoppler, value); });
        read(listener->GetSpeedOfSound(value),
             [&] { SetObserved(kKindNumeric, kFamilyListener, 0, kListenerSpeedOfSound, value); });
        int model = 0;
        // The distance model goes into the exclusive observable, the same kind DispatchListener
        // reads the model from.
        read(listener->GetDistanceModel(model),
             [&] { SetObserved(kKindExclusive, kFamilyListener, 0, kListenerDistanceModel, model); });
        // The getters that succeed leave "successful" notes; they are not news for the console.
        listener->ClearMessage();
    }
    RunChangeHooks(kFamilyListener, 0);
}

void
UI_EFX_Bridge::RefreshSource(int index) {
    EFX_3DSource* source = GetSource(index);
    if (source == nullptr) {
        return;
    }
    {
        NotificationsSuspended suspended(*this);
        const auto number = [&](int code, double v) {
            SetObserved(kKindNumeric, kFamilySource, index, code, v);
        };
        const auto read = [&](bool ok, auto apply) {
            if (ok) {
                apply();
            } else {
                CopyLogToConsole(*source);
            }
        };
        // The helpers take pointer-to-member getters, so each line below pairs one observable code
        // with the getter that fills it, and a failing getter leaves that control as it was.
        const auto readFloat = [&](int code, bool (EFX_3DSource::*get)(float&)) {
            float v = 0.0f;
            read((source->*get)(v), [&] { number(code, v); });
        };
        const auto readVector = [&](int first, bool (EFX_3DSource::*get)(float&, float&, float&)) {
            float v[3] = {};
            read((source->*get)(v[0], v[1], v[2]), [&] {
                for (int i = 0; i < 3; ++i) {
                    number(first + i, v[i]);
                }
            });
        };
        const auto readFlag = [&](int code, bool (EFX_3DSource::*get)(bool&)) {
            bool on = false;
            read((source->*get)(on),
                 [&] { SetObserved(kKindBoolean, kFamilySource, index, code, on ? 1 : 0); });
        };
        readFloat(kSourceRoomRolloff, &EFX_3DSource::GetRoomRolloffFactor);
        readFloat(kSourceAirAbsorption, &EFX_3DSource::GetAirAbsorptionFactor);
        readFloat(kSourceReferenceDistance, &EFX_3DSource::GetReferenceDistance);
        readFloat(kSourceMaxDistance, &EFX_3DSource::GetMaxDistance);
        readVector(kSourcePositionX, &EFX_3DSource::GetPosition);
        // The direction controls are filled from the cone orientation, which uses the codes
        // DispatchSource sends through SetDirection.
        readVector(kSourceDirectionX, &EFX_3DSource::GetConeOrientation);
        readVector(kSourceVelocityX, &EFX_3DSource::GetVelocity);
        readFloat(kSourcePitch, &EFX_3DSource::GetPitch);
        readFloat(kSourceRolloff, &EFX_3DSource::GetRolloffFactor);
        readFloat(kSourceGain, &EFX_3DSource::GetGain);
        readFloat(kSourceMinGain, &EFX_3DSource::GetMinGain);
        readFloat(kSourceMaxGain, &EFX_3DSource::GetALMaxGain);
        readFloat(kSourceDirectGain, &EFX_3DSource::GetDirectFilterGain);
        readFloat(kSourceDirectGainHF, &EFX_3DSource::GetDirectFilterGainHF);
        readFloat(kSourceConeOuterGainHF, &EFX_3DSource::GetConeOuterGainHF);
        readFloat(kSourceConeOuterGain, &EFX_3DSource::GetConeOuterGain);
        int inner = 0;
        int outer = 0;
        // Both angles come from one call, so a failure leaves both lists unchanged.
        read(source->GetConeAngles(inner, outer), [&] {
            SetObserved(kKindExclusive, kFamilySource, index, kSourceConeInner, inner);
            SetObserved(kKindExclusive, kFamilySource, index, kSourceConeOuter, outer);
        });
        readFlag(kSourceHeadRelative, &EFX_3DSource::GetHeadRelativeMode);
        readFlag(kSourceDirectHFAuto, &EFX_3DSource::GetDirectFilterGainHFAuto);
        readFlag(kSourceSendGainAuto, &EFX_3DSource::GetAuxSendFilterGainAuto);
        readFlag(kSourceSendGainHFAuto, &EFX_3DSource::GetAuxSendFilterGainHFAuto);
        // Only sends that both the opened device and the source support are refreshed; for
        // example, a device granting 2 sends refreshes sends 0 and 1 and leaves the other controls
        // as they are.
        const int sends = std::min(GetMaxSends(), EFX_3DSource::kMaxSends);
        for (int send = 0; send < sends; ++send) {
            // The send target has no success flag and is written on every refresh.
            SetObserved(kKindExclusive, kFamilySource, index, kSourceSendTarget0 + send,
                        source->GetAuxSendTarget(send));
            float gain = 0.0f;
            float gainHF = 0.0f;
            // A failure here copies no log; the note it leaves is cleared after the loop.
            if (source->GetAuxSendFilterGains(send, gain, gainHF)) {
                number(kSourceSendGain0 + 2 * send, gain);
                number(kSourceSendGainHF0 + 2 * send, gainHF);
            }
        }
        // A send without a filter has no gains to read; that is its normal state, not an error.
        source->ClearMessage();
    }
    // Hooks see the source's index, so a position window can redraw only that source.
    RunChangeHooks(kFamilySource, index);
}

void
UI_EFX_Bridge::RefreshSlot(int index) {
    EFX_EffectSlot* slot = GetSlot(index);
    if (slot == nullptr) {
        return;
    }
    {
        NotificationsSuspended suspended(*this);
        float gain = 0.0f;
        // The two getters are independent, so a failing gain read still lets send auto refresh.
        if (slot->GetGain(gain)) {
            SetObserved(kKindNumeric, kFamilySlot, index, kSlotGain, gain);
        } else {
            CopyLogToConsole(*slot);
        }
        bool sendAuto = false;
        if (slot->GetAuxSendAuto(sendAuto)) {
            SetObserved(kKindBoolean, kFamilySlot, index, kSlotSendAuto, sendAuto ? 1 : 0);
        } else {
            CopyLogToConsole(*slot);
        }
    }
    RunChangeHooks(kFamilySlot, index);
}

void
UI_EFX_Bridge::RefreshEffect(int index, int type) {
    EFX_EffectSlot* slot = GetSlot(index);
    const EffectTypeInfo* info = FindEffectType(type);
    if (slot == nullptr || info == nullptr) {
        return;
    }
    const int family = kFamilyEffectBase + type;
    {
        NotificationsSuspended suspended(*this);
        // The reverb pages read whatever reverb values the slot answers; the other pages first make
        // sure the slot still holds their type.
        if (family >= kFamilyEffectBase + static_cast<int>(EffectType::Compressor)) {
            EffectType loaded = EffectType::Empty;
            if (!slot->GetEffect(loaded)) {
                // The slot's own log is dropped because a single console line reports the failure
                // instead.
                slot->ClearMessage();
                WriteConsole("Error querying slot effect type");
                return;
            }
            if (loaded != info->type) {
                WriteConsole("The effect currently in the slot is not of the expected type");
                return;
            }
        }
        // Each parameter's code is its position, the same value DispatchEffect recovers with code
        // % kAxisCodeOffset.
        for (std::size_t position = 0; position < info->params.size(); ++position) {
            const EffectParam& param = info->params[position];
            const int code = static_cast<int>(position);
            ParamValue value;
            // A parameter that fails to read is logged and skipped, and the rest are still read.
            if (!slot->GetParameter(param, value)) {
                CopyLogToConsole(*slot);
                continue;
            }
            switch (param.form) {
            case ParamForm::Float:
                SetObserved(kKindNumeric, family, index, code, value.f[0]);
                break;
            case ParamForm::Int:
                // An integer is a knob or a list, whichever the page has.
                SetObserved(kKindNumeric, family, index, code, value.i);
                // SetObserved reaches only registered observables, so of the two kinds set for an
                // integer, only the one the page built changes.
                SetObserved(kKindDiscrete, family, index, code, value.i);
                break;
            case ParamForm::Bool:
                // A boolean parameter comes back in value.i.
                SetObserved(kKindBoolean, family, index, code, value.i);
                break;
            case ParamForm::Vector:
                for (int axis = 0; axis < 3; ++axis) {
                    // Axis codes mirror the layout DispatchEffect uses: the position plus
                    // kAxisCodeOffset per axis.
                    SetObserved(kKindNumeric, family, index, code + axis * kAxisCodeOffset, value.f[axis]);
                }
                break;
            }
        }
    }
    RunChangeHooks(family, index);
}

} // namespace sonivale
