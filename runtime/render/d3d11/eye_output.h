/*
 * The Direct3D eye output a render slot owns per eye: the eye's window and renderer.
 */
#pragma once

#include "render/d3d11/dx_class.h"

#include <cstdint>
#include <string>

namespace orvix {

class EyeOutput {
public:
    render::d3d11::DXClass dx;
    /* The panel monitor's name; dx.monitorName points here. */
    std::string monitor;
    /* The IPD read-out this eye's renderer shows (0: none yet). */
    uint64_t readoutGeneration = 0;
};

} // namespace orvix
