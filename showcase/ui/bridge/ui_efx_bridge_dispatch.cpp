// UI_EFX_Bridge: one user change of an observable applied to its audio object, followed by the log
// copy and the refresh of the object's page.
#include "bridge/observable_codes.h"
#include "bridge/ui_efx_bridge.h"

#include "sonivale/efx_3d_source.h"
#include "sonivale/efx_context.h"
#include "sonivale/efx_effect_slot.h"

namespace sonivale {

void
UI_EFX_Bridge::ObservableChanged(
    CEFXValObs* observable, int kind, int family, int index, int code, int value) {
    // Refreshes set observables while notifications are suspended, and this return turns each of
    // those sets into a no-op, so a refresh never writes its value back into the object; a family
    // that matches none of the branches below is dropped too.
    if (!m_notificationsEnabled) {
        return;
    }
    if (family == kFamilyListener) {
        DispatchListener(observable, kind, code, value);
    } else if (family == kFamilySource) {
        DispatchSource(observable, kind, index, code, value);
    } else if (family == kFamilySlot) {
        DispatchSlot(kind, index, code, value);
    } else if (family > kFamilyEffectBase && family - kFamilyEffectBase < kEffectTypeCount) {
        DispatchEffect(observable, kind, family - kFamilyEffectBase, index, code, value);
    }
}

void
UI_EFX_Bridge::DispatchListener(CEFXValObs* observable, int kind, int code, int value) {
    EFX_Context* listener = m_listener;
    // Before a listener exists, a change is dropped and no refresh or log copy runs.
    if (listener == nullptr) {
        return;
    }
    // The edited coordinate comes from the observable that fired, and the other coordinates come
    // from their registered siblings (0 when a sibling is missing), so editing one axis resends
    // the whole vector with the other axes as the page shows them.
    const auto component = [&](int c) {
        return static_cast<float>(c == code ? observable->GetValueAsDouble()
                                            : ObservedValue(kKindNumeric, kFamilyListener, 0, c));
    };
    const auto vector = [&](int first, auto set) {
        set(component(first), component(first + 1), component(first + 2));
    };
    if (kind == kKindExclusive) {
        if (code == kListenerDistanceModel) {
            listener->SetDistanceModel(value);
        }
    } else if (kind == kKindNumeric) {
        if (code == kListenerDoppler) {
            listener->SetDopplerFactor(component(code));
        } else if (code >= kListenerPositionX && code < kListenerAtX) {
            vector(kListenerPositionX, [&](float x, float y, float z) { listener->SetPosition(x, y, z); });
        } else if (code >= kListenerAtX && code < kListenerVelocityX) {
            // The range from kListenerAtX up to kListenerVelocityX covers both the at and up
            // codes, and SetOrientation takes all six values, so an edit of any one of them
            // resends both vectors.
            listener->SetOrientation(component(kListenerAtX), component(kListenerAtX + 1),
                                     component(kListenerAtX + 2), component(kListenerUpX),
                                     component(kListenerUpX + 1), component(kListenerUpX + 2));
        } else if (code >= kListenerVelocityX && code < kListenerSpeedOfSound) {
            vector(kListenerVelocityX, [&](float x, float y, float z) { listener->SetVelocity(x, y, z); });
        } else if (code == kListenerSpeedOfSound) {
            listener->SetSpeedOfSound(component(code));
        } else if (code == kListenerGain) {
            listener->SetGain(component(code));
        }
    }
    // The log is copied even when no branch matched, so a message left by an earlier call still
    // reaches the console.
    CopyLogToConsole(*listener);
    // Reading the listener back makes the page show what the object reports rather than what the
    // user entered.
    RefreshListener();
}

void
UI_EFX_Bridge::DispatchSource(CEFXValObs* observable, int kind, int index, int code, int value) {
    EFX_3DSource* source = GetSource(index);
    // An index with no source (past the created ones or already deleted) is ignored.
    if (source == nullptr) {
        return;
    }
    const auto component = [&](int c) {
        return static_cast<float>(c == code ? observable->GetValueAsDouble()
                                            : ObservedValue(kKindNumeric, kFamilySource, index, c));
    };
    if (kind == kKindNumeric) {
        // v serves the scalar cases; the vector cases rebuild all three axes through component.
        const float v = component(code);
        // Send gains are interleaved per send, gain then HF, over 8 codes for four sends; for
        // example, code kSourceSendGain0 + 5 gives send 5 / 2 = 2, and because 5 is odd it sets
        // that send's HF gain.
        if (code >= kSourceSendGain0 && code < kSourceSendGain0 + 8) {
            const int send = (code - kSourceSendGain0) / 2;
            if ((code - kSourceSendGain0) % 2 == 0) {
                source->SetAuxSendFilterGain(send, v);
            } else {
                source->SetAuxSendFilterGainHF(send, v);
            }
        } else if (code >= kSourcePositionX && code < kSourcePositionX + 3) {
            source->SetPosition(component(kSourcePositionX), component(kSourcePositionX + 1),
                                component(kSourcePositionX + 2));
        } else if (code >= kSourceDirectionX && code < kSourceDirectionX + 3) {
            source->SetDirection(component(kSourceDirectionX), component(kSourceDirectionX + 1),
                                 component(kSourceDirectionX + 2));
        } else if (code >= kSourceVelocityX && code < kSourceVelocityX + 3) {
            source->SetVelocity(component(kSourceVelocityX), component(kSourceVelocityX + 1),
                                component(kSourceVelocityX + 2));
        } else {
            switch (code) {
            case kSourceRoomRolloff:
                source->SetRoomRolloffFactor(v);
                break;
            case kSourceAirAbsorption:
                source->SetAirAbsorptionFactor(v);
                break;
            case kSourceReferenceDistance:
                source->SetReferenceDistance(v);
                break;
            case kSourceMaxDistance:
                source->SetMaxDistance(v);
                break;
            case kSourcePitch:
                source->SetPitch(v);
                break;
            // The page's rolloff control reaches the source's rolloff factor like its other controls.
            case kSourceRolloff:
                source->SetRolloffFactor(v);
                break;
            case kSourceGain:
                source->SetGain(v);
                break;
            case kSourceMinGain:
                source->SetMinGain(v);
                break;
            case kSourceMaxGain:
                source->SetALMaxGain(v);
                break;
            case kSourceDirectGain:
                source->SetDirectFilterGain(v);
                break;
            case kSourceDirectGainHF:
                source->SetDirectFilterGainHF(v);
                break;
            case kSourceConeOuterGainHF:
                source->SetConeOuterGainHF(v);
                break;
            case kSourceConeOuterGain:
                source->SetConeOuterGain(v);
                break;
            default:
                break;
            }
        }
    } else if (kind == kKindExclusive) {
        if (code == kSourceConeInner || code == kSourceConeOuter) {
            // Cone angles are set as a pair, so the angle that was not edited is taken from its
            // exclusive sibling and keeps the value shown.
            const int other = static_cast<int>(
                ObservedValue(kKindExclusive, kFamilySource, index,
                              code == kSourceConeInner ? kSourceConeOuter : kSourceConeInner));
            if (code == kSourceConeInner) {
                source->SetConeAngles(value, other);
            } else {
                source->SetConeAngles(other, value);
            }
        } else if (code >= kSourceSendTarget0 && code < kSourceSendTarget0 + 4) {
            // The offset from kSourceSendTarget0 is the send number 0..3, and value is the entry
            // chosen in that send's list.
            source->RouteAuxSend(code - kSourceSendTarget0, value);
        }
    } else if (kind == kKindBoolean) {
        const bool on = value != 0;
        switch (code) {
        case kSourceHeadRelative:
            source->SetHeadRelativeMode(on);
            break;
        case kSourceReservedFlag:
            source->ReservedHook1();
            break;
        case kSourceDirectHFAuto:
            source->SetDirectFilterGainHFAuto(on);
            break;
        case kSourceSendGainAuto:
            source->SetAuxSendFilterGainAuto(on);
            break;
        case kSourceSendGainHFAuto:
            source->SetAuxSendFilterGainHFAuto(on);
            break;
        default:
            break;
        }
    }
    CopyLogToConsole(*source);
    RefreshSource(index);
}

void
UI_EFX_Bridge::DispatchSlot(int kind, int index, int code, int value) {
    EFX_EffectSlot* slot = GetSlot(index);
    if (slot == nullptr) {
        return;
    }
    if (kind == kKindNumeric && code == kSlotGain) {
        // The gain is read from the registered gain observable rather than from the int argument,
        // which cannot carry a fractional gain.
        slot->SetGain(static_cast<float>(ObservedValue(kKindNumeric, kFamilySlot, index, kSlotGain)));
    } else if (kind == kKindBoolean && code == kSlotSendAuto) {
        slot->SetAuxSendAuto(value != 0);
    }
    CopyLogToConsole(*slot);
    RefreshSlot(index);
}

void
UI_EFX_Bridge::DispatchEffect(CEFXValObs* observable, int kind, int type, int index, int code, int value) {
    EFX_EffectSlot* slot = GetSlot(index);
    const EffectTypeInfo* info = FindEffectType(type);
    // An effect code is the parameter's position in info->params, plus kAxisCodeOffset for each
    // later vector axis, so the remainder recovers the position for every axis; a position past
    // the list is ignored.
    const int position = code % kAxisCodeOffset;
    if (slot == nullptr || info == nullptr || position >= static_cast<int>(info->params.size())) {
        return;
    }
    const EffectParam& param = info->params[position];
    const int family = kFamilyEffectBase + type;
    switch (param.form) {
    case ParamForm::Float:
        slot->SetParameter(param, ParamValue::Float(static_cast<float>(observable->GetValueAsDouble())));
        break;
    case ParamForm::Int:
        // A numeric knob carries its value as a double, while a list control passes the chosen
        // entry in value.
        slot->SetParameter(
            param,
            ParamValue::Int(kind == kKindNumeric ? static_cast<int>(observable->GetValueAsDouble()) : value));
        break;
    case ParamForm::Bool:
        slot->SetParameter(param, ParamValue::Bool(value != 0));
        break;
    case ParamForm::Vector: {
        float v[3];
        // Each axis code is position + axis * kAxisCodeOffset; the edited axis comes from the
        // firing observable and the others from the page's siblings.
        for (int axis = 0; axis < 3; ++axis) {
            const int axisCode = position + axis * kAxisCodeOffset;
            v[axis] =
                static_cast<float>(axisCode == code ? observable->GetValueAsDouble()
                                                    : ObservedValue(kKindNumeric, family, index, axisCode));
        }
        slot->SetParameter(param, ParamValue::Vector(v[0], v[1], v[2]));
        break;
    }
    }
    CopyLogToConsole(*slot);
    // Refreshing the effect page shows the values the slot now reports for this type.
    RefreshEffect(index, type);
}

} // namespace sonivale
