/*
 * The process-wide render switches.
 */
#include "render/render_state.h"

namespace orvix {

RenderState&
renderState() {
    static RenderState state;
    return state;
}

} // namespace orvix
