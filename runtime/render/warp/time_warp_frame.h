/*
 * The time-warp step of a frame: the delta for the headset that rendered it,
 * handed to both eye renderers of a slot with their time-warp flags.
 */
#pragma once

namespace orvix {

struct RenderSlot;

namespace render {

/* Reads the render pose of headset h (the orientation last read for it), reads its current
 * orientation (which becomes the new render pose), and stores the delta between them into both
 * eyes of slot, with their time-warp flags set when the time-warp mode is 1 or more. A headset
 * that is not registered has the render pose of all zeros, whose delta is not finite. */
void applyTimeWarpDelta(RenderSlot& slot, int h);

} // namespace render
} // namespace orvix
