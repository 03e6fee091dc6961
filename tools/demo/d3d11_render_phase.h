/*
 * The demo host's Direct3D-style rendering part: a device from
 * D3D11CreateDevice, the room per eye into two textures, handed to
 * drawImageLR each frame, and a PNG of each eye window at the end.
 */
#pragma once

#include "render_phase.h"

namespace demo {

/* Renders headset 0 through the Direct3D output on the X display of $DISPLAY and prints the
 * frames drawn and the milliseconds per frame; PNGs go to pngDir/d3d11-left.png and
 * pngDir/d3d11-right.png. Returns 0, or 1 when there is no device, no eye window after the
 * attach, or a PNG could not be written. */
int renderFramesD3D11(const RenderOptions& options);

} // namespace demo
