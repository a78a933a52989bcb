#pragma once

#include "RippleGeometry.h"
#include "engine/core/Rect.h"

#include <SDL3/SDL_render.h>

#include <cstdint>
#include <vector>

// The triangle meshes of the water-ripple distortion: the picture bent by
// the ripples, and the margins filled with the picture's edges mirrored
// outwards and waving. Built once per call and drawn with one geometry call
// each.

// What one call of the distortion draws.
struct RippleScene {
    Rect source;       // S: the part of the image, in its pixels
    Rect area;         // D: the destination area, in render-target pixels
    Rect picture;      // P: the source fitted into the area
    std::uint8_t alpha = 255;
    std::uint64_t time = 0;  // 0: not animated
    const std::vector<RippleRecord>* ripples = nullptr;  // null or empty: none
    float textureWidth = 0.0f;  // the image's texture size, for texture coordinates
    float textureHeight = 0.0f;

    bool hasRipples() const { return ripples && !ripples->empty(); }
};

struct RippleMesh {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// The picture's grid (at most 48 x 40 cells): positions stay on the grid,
// the texture point moves against the ripples' push, and the outermost
// vertices never move so that the picture's outline stays straight.
RippleMesh buildPictureMesh(const RippleScene& scene);

// One margin `margin` pixels deep: before (left or top) or after the
// picture, horizontal (left or right) or vertical; `side` 1 left, 2 right,
// 3 top, 4 bottom. Appends to `mesh`; nothing for an empty margin.
void buildMarginMesh(const RippleScene& scene, int margin, bool before, bool horizontal, unsigned side,
                     RippleMesh& mesh);

// All four margins of the scene, left, right, top and bottom, in one mesh.
RippleMesh buildMarginsMesh(const RippleScene& scene);
