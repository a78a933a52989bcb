/*
 * Turns a RippleScene into vertices and indices for a textured geometry call. Both mesh builders
 * walk a grid, ask sumRipples for the push at each point and pass the result through makeVertex
 * and addGridIndices. The picture mesh keeps its vertices and shifts the texture point, while a
 * margin mesh keeps the texture point and shifts the vertex. Area, picture and texture sizes must
 * be positive beforehand, because they serve as divisors.
 */
#include "RippleMesh.h"

#include <algorithm>

namespace {

// Needs static lifetime, because ripplesOf returns a reference to it.
const std::vector<RippleRecord> kNoRipples;

const std::vector<RippleRecord>& ripplesOf(const RippleScene& scene)
{
    return scene.ripples ? *scene.ripples : kNoRipples;
}

// 0 below 0, the smooth step t * t * (3 - 2t) up to 1, 1 above.
float smoothRamp(float t)
{
    if (t < 0.0f)
        return 0.0f;
    return t <= 1.0f ? t * t * (3.0f - 2.0f * t) : 1.0f;
}

// Takes u and v in image pixels and scales them to SDL's 0 to 1 range: u 64 in a texture 256 wide
// becomes 0.25. Shade fills all three colour channels, so it darkens without tinting.
SDL_Vertex makeVertex(float x, float y, float shade, float alpha, float u, float v, const RippleScene& scene)
{
    return SDL_Vertex{{x, y}, {shade, shade, shade, alpha}, {u / scene.textureWidth, v / scene.textureHeight}};
}

// Two triangles per cell of a grid whose rows are `rowLength` vertices long.
void addGridIndices(std::vector<int>& indices, int base, int cellsAcross, int cellsAlong, int rowLength)
{
    for (int row = 0; row < cellsAlong; ++row) {
        for (int cell = 0; cell < cellsAcross; ++cell) {
            const int i = base + row * rowLength + cell;
            const int below = i + rowLength;
            // With base 0 and rows of 17 vertices, the first cell gives 0, 17, 1 and 1, 17, 18.
            indices.insert(indices.end(), {i, below, i + 1, i + 1, below, below + 1});
        }
    }
}

// The depth positions of a margin, from the picture's edge outwards.
std::vector<float> marginDepths(int margin)
{
    // One step per 16 pixels, held between 8 and 28: a margin of 100 gets 8, 300 gets 18, and 463
    // already reaches 28.
    const int steps = margin > 463 ? 28 : std::max(margin >> 4, 8);
    std::vector<float> depths(static_cast<std::size_t>(steps) + 1, 0.0f);
    for (int i = 1; i <= steps; ++i)
        depths[static_cast<std::size_t>(i)] = static_cast<float>(i) * static_cast<float>(margin) / steps;
    return depths;
}

}  // namespace

RippleMesh buildPictureMesh(const RippleScene& scene)
{
    const Rect& s = scene.source;
    const Rect& d = scene.area;
    const Rect& p = scene.picture;
    // The limits meet the division without a jump: 384 / 24 is 16, and 1175 / 24 is 48.
    const int columns = p.w < 384 ? 16 : p.w < 1176 ? p.w / 24 : 48;
    const int rows = p.h < 288 ? 12 : p.h < 984 ? p.h / 24 : 40;
    const float alpha = scene.alpha / 255.0f;

    RippleMesh mesh;
    mesh.vertices.reserve(static_cast<std::size_t>((rows + 1) * (columns + 1)));
    mesh.indices.reserve(static_cast<std::size_t>(rows * columns * 6));
    for (int r = 0; r <= rows; ++r) {
        const float fy = static_cast<float>(r) / rows;
        for (int c = 0; c <= columns; ++c) {
            const float fx = static_cast<float>(c) / columns;
            const float x = p.x + fx * p.w;
            const float y = p.y + fy * p.h;
            RippleShift shift = sumRipples(d.w, d.h, p.h, scene.time, ripplesOf(scene), (x - d.x) / d.w,
                                           (y - d.y) / d.h);
            // The push fades out towards the picture's border, which stays put.
            const float edge = std::min({fx, 1.0f - fx, fy, 1.0f - fy});
            // The ramp covers the outer 5 percent: 0 on the border, one half at 0.025, full from
            // 0.05 inwards. The shade is not held back.
            const float hold = smoothRamp(edge / 0.05f);
            shift.dx *= hold;
            shift.dy *= hold;
            // The vertex stays; the picture under it moves against the push.
            const float u = std::clamp(fx * s.w + s.x - s.w * shift.dx / p.w, static_cast<float>(s.x),
                                       static_cast<float>(s.x + s.w));
            // A push of 10 in a picture 800 high, drawn from a source 400 high, moves v by 5
            // source pixels. The clamp keeps neighbouring parts of the image from showing.
            const float v = std::clamp(fy * s.h + s.y - s.h * shift.dy / p.h, static_cast<float>(s.y),
                                       static_cast<float>(s.y + s.h));
            mesh.vertices.push_back(makeVertex(x, y, shift.shade, alpha, u, v, scene));
        }
    }
    addGridIndices(mesh.indices, 0, columns, rows, columns + 1);
    return mesh;
}

// Each position along the picture's edge adds one run of vertices going outwards. One body serves
// all four sides: `horizontal` picks the axis the depth runs along, `before` its direction.
void buildMarginMesh(const RippleScene& scene, int margin, bool before, bool horizontal, unsigned side,
                     RippleMesh& mesh)
{
    const Rect& s = scene.source;
    const Rect& d = scene.area;
    const Rect& p = scene.picture;
    if (margin <= 0)
        return;
    const int sourceDepth = horizontal ? s.w : s.h;
    const int pictureDepth = horizontal ? p.w : p.h;
    const int edgeLength = horizontal ? p.h : p.w;
    if (sourceDepth <= 0 || pictureDepth <= 0 || edgeLength <= 0)
        return;

    // Half a pixel inside the source, so that no texel from outside it bleeds in.
    const float uMin = s.x + 0.5f;
    const float uMax = s.x + s.w - 0.5f;
    const float uSpan = std::max(uMax - uMin, 0.0f);
    const float vMin = s.y + 0.5f;
    const float vMax = s.y + s.h - 0.5f;
    const float vSpan = std::max(vMax - vMin, 0.0f);
    // Mirrors at the picture's own scale: a source 400 wide shown 800 wide puts 50 source pixels
    // into a margin of 100. If the margin wants more than the source has, the whole span is
    // stretched over it.
    const float maxDepth =
        std::min(static_cast<float>(sourceDepth) * margin / pictureDepth, horizontal ? uSpan : vSpan);
    const int segments = edgeLength < 384 ? 16 : edgeLength <= 983 ? edgeLength / 24 : 40;
    const std::vector<float> depths = marginDepths(margin);
    const int steps = static_cast<int>(depths.size()) - 1;

    // Taken before any vertex is added, since the mesh may already hold other margins and these
    // indices must start after them.
    const int base = static_cast<int>(mesh.vertices.size());
    for (int k = 0; k <= segments; ++k) {
        const float along = static_cast<float>(k) / segments;
        for (int j = 0; j <= steps; ++j) {
            const float depth = depths[static_cast<std::size_t>(j)];
            const float nd = std::clamp(depth / margin, 0.0f, 1.0f);
            const float sourceOffset = nd * maxDepth;
            // The innermost vertices lie one pixel inside the picture, so no seam shows.
            const float inset = j == 0 ? 1.0f : 0.0f;
            float x = 0.0f;
            float y = 0.0f;
            float u = 0.0f;
            float v = 0.0f;
            if (horizontal) {
                x = before ? p.x - depth + inset : p.x + p.w + depth - inset;
                u = before ? uMin + sourceOffset : uMax - sourceOffset;
                y = p.y + along * p.h;
                v = vMin + along * vSpan;
            } else {
                y = before ? p.y - depth + inset : p.y + p.h + depth - inset;
                v = before ? vMin + sourceOffset : vMax - sourceOffset;
                x = p.x + along * p.w;
                u = uMin + along * uSpan;
            }

            const float nx = (x - d.x) / d.w;
            const float ny = (y - d.y) / d.h;
            const float wave = idleWave(p.h, scene.time, side, nx, ny);
            const RippleShift shift =
                scene.hasRipples() ? sumRipples(d.w, d.h, p.h, scene.time, *scene.ripples, nx, ny) : RippleShift{};
            // Only the push across the margin counts, so vertices do not slide along the edge. u
            // and v stay as computed, which makes the mirrored picture travel with them.
            float push = (horizontal ? shift.dx : shift.dy) + wave;
            // Still at the picture's edge, free further out; never into the picture.
            push *= smoothRamp(nd / 0.18f);
            // Before the picture, a positive push heads towards it: at depth 6, a push of 9 is cut
            // to 6.
            push = before ? std::min(depth, push) : std::max(-depth, push);
            (horizontal ? x : y) += push;

            // Fades out towards the area's edge.
            const float alpha = scene.alpha * std::max(1.0f - nd * nd, 0.0f) / 255.0f;
            mesh.vertices.push_back(makeVertex(x, y, shift.shade, alpha, u, v, scene));
        }
    }
    addGridIndices(mesh.indices, base, steps, segments, steps + 1);
}

RippleMesh buildMarginsMesh(const RippleScene& scene)
{
    const Rect& d = scene.area;
    const Rect& p = scene.picture;
    RippleMesh mesh;
    mesh.vertices.reserve(2400);
    mesh.indices.reserve(13200);
    // A side without room yields 0, for which buildMarginMesh adds nothing.
    buildMarginMesh(scene, std::max(0, p.x - d.x), true, true, 1, mesh);
    buildMarginMesh(scene, std::max(0, d.x + d.w - (p.x + p.w)), false, true, 2, mesh);
    buildMarginMesh(scene, std::max(0, p.y - d.y), true, false, 3, mesh);
    buildMarginMesh(scene, std::max(0, d.y + d.h - (p.y + p.h)), false, false, 4, mesh);
    return mesh;
}
