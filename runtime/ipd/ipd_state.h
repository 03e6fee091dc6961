/*
 * The host's IPD callbacks: raw values, metres and screen positions. One slot
 * each; setting a slot replaces what is there.
 */
#pragma once

#include "orvix.h"

namespace orvix {

struct IpdCallbacks {
    CallbackIPD raw = nullptr;
    CallbackIPDinM metres = nullptr;
    CallbackIPDScreenPos screenPos = nullptr;
};

/* The current slots, as the IPD notification calls them. */
IpdCallbacks ipdCallbacks();

} // namespace orvix
