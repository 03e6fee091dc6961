/*
 * The render phases of a demo built without rendering (the Windows build so far):
 * --render ends with a message instead of frames.
 */
#include "d3d11_render_phase.h"
#include "render_phase.h"

#include <cstdio>

namespace demo {

int
renderFrames(const RenderOptions& /*options*/) {
    std::fprintf(stderr, "orvix-demo: --render: rendering is not part of this build\n");
    return 1;
}

int
renderFramesD3D11(const RenderOptions& options) {
    return renderFrames(options);
}

} // namespace demo
