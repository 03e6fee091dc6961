/*
 * The demo host's rendering part: the room drawn per eye from the predicted
 * orientation, handed to drawImageLR each frame, optionally a PNG of each
 * panel window at the end.
 */
#pragma once

#include <string>

namespace demo {

struct RenderOptions {
    int frames = 0;          // frames to draw
    std::string pngDir;      // where left.png and right.png go; empty: none written
    bool directMode = false; // the panels driven in the driver's direct mode (--direct-mode)
    int timeWarp = 0;        // time-warp mode set before the attach (--time-warp)
};

/* Renders headset 0 through the OpenGL output on the X display of $DISPLAY and prints the
 * frames drawn and the milliseconds per frame. Returns 0, or 1 when no output could be
 * attached or a PNG could not be written. */
int renderFrames(const RenderOptions& options);

} // namespace demo
