/*
 * The IPD read-out of the Direct3D eye outputs: the handler installed as the
 * host-visible IPD callback while a Direct3D host is attached, and the frames'
 * side of it.
 *
 * The handler runs on the serial link's thread and only records the newest
 * read-out and the time of the change; the frames, on the host's thread, hand
 * it to the eye renderers they draw with. So renderers are only ever touched by
 * the thread that renders them.
 */
#pragma once

#include <cstdint>

namespace orvix {

struct RenderSlot;

/* The IPD callback of an attached Direct3D host (raw encoder values); never throws. */
void ipdDisplayHandler(int index, int leftRaw, int rightRaw);

/* The time of the last IPD change as a file time (100 ns units since 1601); 0 before any. */
int64_t lastIpdChange();

/* The current time as a file time. */
int64_t currentFileTime();

/* Gives slot's eye renderers the newest read-out they have not shown yet (image offset, text,
 * place, size, visible), then hides their texts when textOff is set or the change is more
 * than 3 s older than now. */
void refreshIpdReadouts(RenderSlot& slot, bool textOff, int64_t now);

} // namespace orvix
