/*
 * The IPD of a headset: raw encoder values, metres and lens-centre screen
 * positions; the host's IPD callbacks; the panel frame-rate command.
 */
#pragma once

#include "orvix.h"

namespace orvix {

struct RawIpd {
    int left = 0;
    int right = 0;
};

/* A per-eye pair of values derived from the raw IPD. */
struct EyePair {
    float left = 0.0f;
    float right = 0.0f;
};

/* The index check, then the raw values of headset index; false when the check fails. */
bool rawIpd(int index, RawIpd& out);
/* The index check, then the IPD of headset index in metres; zeros when the check fails. */
EyePair ipdInMetres(int index);
/* The index check, then the lens-centre screen positions of headset index; zeros when the
 * check fails. */
EyePair ipdScreenPositions(int index);

/* The host's IPD callbacks, one slot each; setting a slot replaces what is there. */
struct IpdCallbacks {
    CallbackIPD raw = nullptr;
    CallbackIPDinM metres = nullptr;
    CallbackIPDScreenPos screenPos = nullptr;
};

/* The current slots, as the IPD notification calls them. */
IpdCallbacks ipdCallbacks();
/* Each setter stores its callback only while headset 0 is registered (the index check on 0). */
void setRawIpdCallback(CallbackIPD cb);
void setMetresIpdCallback(CallbackIPDinM cb);
void setScreenPosIpdCallback(CallbackIPDScreenPos cb);
/* Stores cb as the percent callback, initialises the registry, and installs the adapter that
 * reports screen positions through cb as the raw callback. */
void setPercentIpdCallback(CallbackIPDScreenPos cb);

/* The index check, then the frame-rate command to headset index; its answer is not used. */
void sendFramerate(int index, int fps);

} // namespace orvix
