/*
 * The room's geometry: six vertices per quad, two triangles, each with the
 * quad's normal and colour.
 */
#include "room_geometry.h"

namespace demo {

namespace {

// Appends two triangles, corners 0-1-2 and 0-2-3, so corners must be given in order around the
// quad. Each of the six vertices gets the same normal and colour, with alpha 1 marking a grid
// surface for the fragment program.
void
addQuad(std::vector<RoomVertex>& out,
        const float (&corners)[4][3],
        const float (&normal)[3],
        const float (&colour)[3],
        bool grid) {
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) {
        RoomVertex v{};
        for (int k = 0; k < 3; ++k) {
            v.position[k] = corners[i][k];
            v.normal[k] = normal[k];
            v.colourAndGrid[k] = colour[k];
        }
        v.colourAndGrid[3] = grid ? 1.0f : 0.0f;
        out.push_back(v);
    }
}

// Appends the six faces of a box centred at cx, cy, cz with half extents hx, hy, hz: 36 vertices,
// none with grid lines. Seen from outside along its normal, each face lists its corners
// counter-clockwise. For example, the +z face runs x0y0, x1y0, x1y1, x0y1.
void
addBox(std::vector<RoomVertex>& out,
       float cx,
       float cy,
       float cz,
       float hx,
       float hy,
       float hz,
       const float (&colour)[3]) {
    const float x0 = cx - hx, x1 = cx + hx, y0 = cy - hy, y1 = cy + hy, z0 = cz - hz, z1 = cz + hz;
    addQuad(out, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {0, 0, 1}, colour, false);
    addQuad(out, {{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}, {0, 0, -1}, colour, false);
    addQuad(out, {{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}}, {1, 0, 0}, colour, false);
    addQuad(out, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, {-1, 0, 0}, colour, false);
    addQuad(out, {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}, {0, 1, 0}, colour, false);
    addQuad(out, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, -1, 0}, colour, false);
}

} // namespace

// There is no ceiling: five grid surfaces with normals pointing into the room, then ten boxes.
// That makes (5 + 60) quads x 6 = 390 vertices.
std::vector<RoomVertex>
roomVertices() {
    std::vector<RoomVertex> v;
    const float floorColour[3] = {0.75f, 0.78f, 0.82f};
    const float wallColour[3] = {0.92f, 0.88f, 0.80f};
    constexpr float s = 8.0f; // the room spans -8 .. 8 metres, 4 metres high
    // The floor's normal points up and each wall's points toward the centre, so the lighting falls
    // on the sides the viewer sees.
    addQuad(v, {{-s, 0, s}, {s, 0, s}, {s, 0, -s}, {-s, 0, -s}}, {0, 1, 0}, floorColour, true);
    addQuad(v, {{-s, 0, -s}, {s, 0, -s}, {s, 4, -s}, {-s, 4, -s}}, {0, 0, 1}, wallColour, true);
    addQuad(v, {{s, 0, s}, {-s, 0, s}, {-s, 4, s}, {s, 4, s}}, {0, 0, -1}, wallColour, true);
    addQuad(v, {{-s, 0, s}, {-s, 0, -s}, {-s, 4, -s}, {-s, 4, s}}, {1, 0, 0}, wallColour, true);
    addQuad(v, {{s, 0, -s}, {s, 0, s}, {s, 4, s}, {s, 4, -s}}, {-1, 0, 0}, wallColour, true);

    struct Box {
        float c[3];
        float h[3];
        float colour[3];
    };
    // Each box rests on the floor when its centre y equals its half height. Red, at y 0.5 with
    // half height 0.5, spans 0 to 1. Cyan is the only one floating.
    const Box boxes[] = {
        {{0.0f, 0.5f, -3.0f}, {0.5f, 0.5f, 0.5f}, {0.85f, 0.20f, 0.20f}},      // red, ahead
        {{-2.0f, 0.75f, -5.0f}, {0.75f, 0.75f, 0.75f}, {0.20f, 0.70f, 0.30f}}, // green, ahead left
        {{2.2f, 0.4f, -2.2f}, {0.4f, 0.4f, 0.4f}, {0.95f, 0.80f, 0.15f}},      // yellow, ahead right
        {{0.6f, 1.6f, -1.5f}, {0.12f, 0.12f, 0.12f}, {0.10f, 0.80f, 0.85f}},   // cyan, near at eye height
        {{-1.0f, 1.5f, -7.0f}, {0.3f, 1.5f, 0.3f}, {0.95f, 0.95f, 0.95f}},     // white pillar, far
        {{3.0f, 1.0f, 2.0f}, {1.0f, 1.0f, 1.0f}, {0.25f, 0.35f, 0.90f}},       // blue, behind right
        {{-3.0f, 0.6f, 1.5f}, {0.6f, 0.6f, 0.6f}, {0.80f, 0.30f, 0.80f}},      // magenta, behind left
        {{0.0f, 0.3f, 3.5f}, {0.3f, 0.3f, 0.3f}, {0.95f, 0.55f, 0.15f}},       // orange, behind
        {{5.0f, 0.9f, -1.0f}, {0.4f, 0.9f, 0.4f}, {0.55f, 0.35f, 0.20f}},      // brown, right
        {{-5.0f, 0.5f, -2.0f}, {0.5f, 0.5f, 0.5f}, {0.30f, 0.30f, 0.35f}},     // grey, left
    };
    // Boxes follow the room surfaces in the buffer, in the order listed.
    for (const Box& b : boxes) {
        addBox(v, b.c[0], b.c[1], b.c[2], b.h[0], b.h[1], b.h[2], b.colour);
    }
    return v;
}

} // namespace demo
