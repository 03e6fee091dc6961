/*
 * The host's IPD callbacks: raw values, metres, screen positions, and the
 * screen-position callback behind the percent adapter. One slot each; setting
 * a slot replaces what is there.
 */
#pragma once

#include "orvix.h"

namespace orvix {

struct IpdCallbacks {
    CallbackIPD raw = nullptr;
    CallbackIPDinM metres = nullptr;
    CallbackIPDScreenPos screenPos = nullptr;
};

IpdCallbacks ipdCallbacks();
void setIpdRawCallback(CallbackIPD cb);
void setIpdMetresCallback(CallbackIPDinM cb);
void setIpdScreenPosCallback(CallbackIPDScreenPos cb);

CallbackIPDScreenPos ipdPercentCallback();
void setIpdPercentCallback(CallbackIPDScreenPos cb);

} // namespace orvix
