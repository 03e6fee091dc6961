/*
 * Writing a surface's pixels as an RGBA PNG.
 */
#pragma once

#include <orvix_gfx.h>

#include <string>

namespace dmsim {

/* Reads texture back through context (the caller serialises its use) and writes it to path.
 * Formats 87, 88, 28, 24 and 10 are understood; false with *error set otherwise. */
bool writeSurfacePng(ID3D11Device* device,
                     ID3D11DeviceContext* context,
                     ID3D11Texture2D* texture,
                     const std::string& path,
                     std::string* error);

} // namespace dmsim
