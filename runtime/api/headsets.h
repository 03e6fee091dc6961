/*
 * The headset registry's life: initialisation from the serial link, freeing
 * and the count. The exports of orvix.h forward here.
 */
#pragma once

#include <cstddef>

namespace orvix {

/* Starts the serial link and registers the headsets it finds, with identity, raw IPD and
 * panel displays: 0 some found ("No error."), 1 already registered, -1 none found. Error
 * callbacks raised on the way are delivered, in order, once the initialisation lock is
 * released. Blocks up to the link's deadlines per headset that does not answer. */
int initHeadsets();

/* Stops the serial link and the reconnect worker, then empties the registry. */
void freeHeadsets();

size_t headsetCount();

} // namespace orvix
