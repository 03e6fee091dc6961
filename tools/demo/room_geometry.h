/*
 * The demo host's room as plain vertex data, shared by its OpenGL and its
 * Direct3D-style renderers: flat-shaded boxes and grid-lined planes around a
 * viewer standing in the middle, in right-handed world coordinates (y up,
 * metres, -z ahead of a head that has not turned).
 */
#pragma once

#include <vector>

namespace demo {

/* One corner of a room triangle: 40 bytes, position at 0, normal at 12, colour and grid flag at 24. */
struct RoomVertex {
    float position[3];
    float normal[3];
    float colourAndGrid[4]; // rgb, and 1 where the surface carries metre grid lines
};

/* The colour the scene fades into with distance and clears to. */
constexpr float kSkyColour[3] = {0.55f, 0.70f, 0.90f};

/* The room's triangles, three vertices each. */
std::vector<RoomVertex> roomVertices();

} // namespace demo
