/*
 * Settings a host changes on a slot's Direct3D eye outputs: the forced view
 * format of both eye quads and the right eye's vertical sync. Eye outputs that
 * do not exist (yet) are skipped. Called on the host's thread.
 */
#pragma once

#include "render/render_slots.h"

namespace orvix::render::d3d11 {

/* Views made from now on over host textures use format (a DXGI_FORMAT value). */
void forceViewFormat(RenderSlot& slot, int format);
/* The right eye presents with sync interval 1 when on, else 0. */
void setRightEyeSync(RenderSlot& slot, bool on);

} // namespace orvix::render::d3d11
