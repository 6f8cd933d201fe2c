#pragma once

#include "tessera/foundation/Color4B.h"
#include "tessera/foundation/tmVec3.h"

namespace tessera {

struct Tex2F {
    float u;
    float v;
};

// One vertex as GL receives it: position at byte 0, colour at 12, texture
// coordinate at 16; 24 bytes.
struct V3F_C4B_T2F {
    tmVec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Four vertices: top-left, bottom-left, top-right, bottom-right.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

static_assert(sizeof(V3F_C4B_T2F) == 24, "the vertex layout is GL's");
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96, "the quad layout is GL's");

}  // namespace tessera
