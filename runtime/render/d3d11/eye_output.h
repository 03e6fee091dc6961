/*
 * The Direct3D eye output a render slot owns per eye: the eye's window and renderer.
 */
#pragma once

#include "render/d3d11/dx_class.h"

namespace orvix {

class EyeOutput {
public:
    render::d3d11::DXClass dx;
};

} // namespace orvix
