// The meshes of the water-ripple distortion: grid density, the still
// border of the picture, and margins that mirror the edges, fade out and
// never cross into the picture.
#include "engine/ripple/RippleMesh.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The source fitted into the area, drawn from a 512 x 512 texture at alpha 200.
RippleScene sceneOf(const Rect& source, const Rect& area, std::uint64_t time,
                    const std::vector<RippleRecord>* ripples)
{
    RippleScene scene;
    scene.source = source;
    scene.area = area;
    // The offsets are added because fitRect is given only sizes, so its result is relative to the
    // area's corner. A 400 x 300 source in an 800 x 400 area at (10, 20) is fitted at x 133 and
    // ends up at x 143.
    scene.picture = fitRect(source.w, source.h, area.w, area.h);
    scene.picture.x += area.x;
    scene.picture.y += area.y;
    scene.alpha = 200;
    scene.time = time;
    scene.ripples = ripples;
    scene.textureWidth = 512.0f;
    scene.textureHeight = 512.0f;
    return scene;
}

// Three indices make one triangle, and each must name an existing vertex. A failed ASSERT leaves
// only this helper, so the calling test carries on after it.
void expectIndicesInRange(const RippleMesh& mesh)
{
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (int index : mesh.indices) {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(mesh.vertices.size()));
    }
}

TEST(RipplePictureMeshTest, GridDensityFollowsThePictureSize)
{
    // The table sits on both sides of each limit. A cell takes 24 pixels, rounded down, with
    // columns held to 16..48 and rows to 12..40: 383 / 24 gives 15 and is raised to 16, 500 / 24
    // gives 20 and stays, 1176 / 24 gives 49 and is cut to 48.
    const struct {
        int w, h, columns, rows;
    } cases[] = {
        {100, 100, 16, 12}, {383, 287, 16, 12}, {384, 288, 16, 12}, {500, 600, 20, 25},
        {1175, 983, 48, 40}, {1176, 984, 48, 40}, {3000, 2000, 48, 40},
    };
    for (const auto& c : cases) {
        RippleScene scene = sceneOf({0, 0, c.w, c.h}, {0, 0, c.w, c.h}, 0, nullptr);
        const RippleMesh mesh = buildPictureMesh(scene);
        // Cells share their corners, so there is one more vertex than cells in each direction. 16
        // x 12 cells need 17 * 13 = 221 vertices and, at two triangles per cell, 1152 indices.
        EXPECT_EQ(mesh.vertices.size(), static_cast<std::size_t>((c.columns + 1) * (c.rows + 1))) << c.w << "x" << c.h;
        EXPECT_EQ(mesh.indices.size(), static_cast<std::size_t>(6 * c.columns * c.rows)) << c.w << "x" << c.h;
        expectIndicesInRange(mesh);
    }
}

TEST(RipplePictureMeshTest, WithoutALiveRippleTheGridMapsThePictureUnchanged)
{
    // The ripple starts at 100 and lasts 500, so at time 700 it is over. It still puts a non-empty
    // list through the mesh code.
    const std::vector<RippleRecord> expired = {{0.5f, 0.5f, 100, 500}};
    const RippleScene scene = sceneOf({16, 32, 400, 300}, {10, 20, 800, 400}, 700, &expired);
    const RippleMesh mesh = buildPictureMesh(scene);
    const Rect& p = scene.picture;
    ASSERT_EQ(mesh.vertices.size(), 23u * 17u);  // 533 / 24 = 22 columns, 400 / 24 = 16 rows
    for (int r = 0; r <= 16; ++r) {
        for (int c = 0; c <= 22; ++c) {
            // Vertices are stored row by row, 23 to a row, which is also why the vertex below
            // number 0 is number 23 in the index check further down.
            const SDL_Vertex& vertex = mesh.vertices[static_cast<std::size_t>(r * 23 + c)];
            const float fx = c / 22.0f;
            const float fy = r / 16.0f;
            EXPECT_FLOAT_EQ(vertex.position.x, p.x + fx * p.w);
            EXPECT_FLOAT_EQ(vertex.position.y, p.y + fy * p.h);
            // Texture coordinates cover the whole 512-pixel texture, not just the source, so the
            // source's offset counts. The middle column, c = 11, maps to (16 + 200) / 512 =
            // 0.421875.
            EXPECT_FLOAT_EQ(vertex.tex_coord.x, (16 + fx * 400) / 512.0f);
            EXPECT_FLOAT_EQ(vertex.tex_coord.y, (32 + fy * 300) / 512.0f);
            EXPECT_FLOAT_EQ(vertex.color.r, 1.0f);
            EXPECT_FLOAT_EQ(vertex.color.a, 200 / 255.0f);
        }
    }
    // The first cell: top-left, the one below, the next; then the other half.
    EXPECT_EQ(std::vector<int>(mesh.indices.begin(), mesh.indices.begin() + 6),
              (std::vector<int>{0, 23, 1, 1, 23, 24}));
}

TEST(RipplePictureMeshTest, ARippleBendsTheInsideButNeverTheOutline)
{
    // Both ripples are live at time 800, at ages 800 and 600 of 1800. The second sits close to the
    // lower left corner, where a distortion that did not fade towards the border would move
    // outline vertices.
    const std::vector<RippleRecord> ripples = {{0.5f, 0.5f, 0, 1800}, {0.1f, 0.9f, 200, 1800}};
    const RippleScene scene = sceneOf({0, 0, 512, 512}, {0, 0, 512, 512}, 800, &ripples);
    const RippleMesh mesh = buildPictureMesh(scene);
    // The picture is square and 21 lies within the limits for both directions, so this one number
    // serves for rows as well.
    const int columns = 21;  // 512 / 24
    int moved = 0;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const SDL_Vertex& vertex = mesh.vertices[i];
        const int c = static_cast<int>(i) % (columns + 1);
        const int r = static_cast<int>(i) / (columns + 1);
        const float gridU = static_cast<float>(c) / columns;
        const float gridV = static_cast<float>(r) / columns;
        EXPECT_GE(vertex.tex_coord.x, 0.0f);
        EXPECT_LE(vertex.tex_coord.x, 1.0f);
        EXPECT_GE(vertex.color.r, 0.88f);
        if (c == 0 || c == columns || r == 0 || r == columns) {
            EXPECT_FLOAT_EQ(vertex.tex_coord.x, gridU) << "outline vertex " << c << ", " << r;
            EXPECT_FLOAT_EQ(vertex.tex_coord.y, gridV) << "outline vertex " << c << ", " << r;
        } else if (std::abs(vertex.tex_coord.x - gridU) > 1e-3f || std::abs(vertex.tex_coord.y - gridV) > 1e-3f) {
            ++moved;
        }
        EXPECT_FLOAT_EQ(vertex.position.x, gridU * 512);  // positions always stay on the grid
    }
    // There are 20 * 20 = 400 inner vertices. Without this count a mesh that ignored the ripples
    // would pass every other check here.
    EXPECT_GT(moved, 20);
}

TEST(RippleMarginMeshTest, MarginsHaveTheirDensityAndComeLeftRightTopBottom)
{
    // Picture 533 x 400 at x 133 in an 800 x 400 area: left margin 133, right 134.
    const RippleScene wide = sceneOf({0, 0, 400, 300}, {0, 0, 800, 400}, 5000, nullptr);
    const RippleMesh mesh = buildMarginsMesh(wide);
    // Each side: 400 / 24 = 16 segments, 8 depth steps (133 >> 4 and 134 >> 4 are 8).
    ASSERT_EQ(mesh.vertices.size(), 2u * 17u * 9u);
    EXPECT_EQ(mesh.indices.size(), 2u * 16u * 8u * 6u);
    expectIndicesInRange(mesh);
    EXPECT_FLOAT_EQ(mesh.vertices.front().position.x, 134.0f);  // left first, one pixel inside
    // The left margin fills the first 17 * 9 = 153 vertices, so this is the first vertex of the
    // right margin. It lies at x 665, one pixel inside the picture, which overlaps the seam.
    EXPECT_FLOAT_EQ(mesh.vertices[17 * 9].position.x, 133.0f + 533.0f - 1.0f);

    // A tall picture gets top and bottom margins, deep ones capped at 28 steps.
    const RippleScene tall = sceneOf({0, 0, 300, 40}, {0, 0, 300, 1200}, 5000, nullptr);
    // The width already fits, so the scale is 1 and (1200 - 40) / 2 = 580 pixels stay free above
    // and below. The checks that follow rest on this placement.
    ASSERT_EQ(tall.picture, (Rect{0, 580, 300, 40}));
    const RippleMesh tallMesh = buildMarginsMesh(tall);
    EXPECT_EQ(tallMesh.vertices.size(), 2u * 17u * 29u);  // 16 segments (300 < 384); 580 > 463
    EXPECT_FLOAT_EQ(tallMesh.vertices.front().position.y, 581.0f);

    // A picture that fills its area has no margins.
    EXPECT_TRUE(buildMarginsMesh(sceneOf({0, 0, 64, 48}, {0, 0, 640, 480}, 5000, nullptr)).vertices.empty());
}

TEST(RippleMarginMeshTest, MarginsFadeOutwardsAndNeverCrossIntoThePicture)
{
    // One ripple lies close to each edge, in the order left, right, top, bottom, so that every
    // margin is pushed by a near one. The last two start at 300 and are still waiting at the first
    // time tested.
    const std::vector<RippleRecord> ripples = {{0.05f, 0.5f, 0, 4000}, {0.95f, 0.5f, 0, 4000}, {0.5f, 0.02f, 300, 4000},
                                               {0.5f, 0.98f, 300, 4000}};
    // The first case has side margins of 133 and 134. The second has 270 above and below, from a
    // source with an offset. The third has 720 on each side, past the depth cap, in an area that
    // starts at a negative x.
    const struct {
        Rect source, area;
    } cases[] = {
        {{0, 0, 400, 300}, {0, 0, 800, 400}},
        {{8, 8, 200, 30}, {0, 0, 400, 600}},
        {{0, 0, 40, 30}, {-20, 10, 1600, 120}},
    };
    for (const auto& c : cases) {
        for (std::uint64_t time = 100; time < 4000; time += 350) {
            const RippleScene scene = sceneOf(c.source, c.area, time, &ripples);
            const Rect& p = scene.picture;
            const std::pair<int, unsigned> margins[] = {{p.x - c.area.x, 1}, {c.area.x + c.area.w - p.x - p.w, 2},
                                                        {p.y - c.area.y, 3}, {c.area.y + c.area.h - p.y - p.h, 4}};
            for (const auto& [margin, side] : margins) {
                RippleMesh mesh;
                // The first flag is true for left and top, the margins that lie before the
                // picture, and the second for left and right. The side numbers 1 to 4 yield both.
                buildMarginMesh(scene, margin, side % 2 == 1, side <= 2, side, mesh);
                if (margin <= 0) {
                    EXPECT_TRUE(mesh.vertices.empty());
                    continue;
                }
                // One step per 16 pixels of depth, from 8 up to 28: 133 gives 8, 270 gives 16 and
                // 720 gives 28. The value must match the mesh's own, or the innermost and
                // outermost tests below pick the wrong vertices.
                const int depthSteps = margin > 463 ? 28 : std::max(margin >> 4, 8);
                for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
                    const SDL_Vertex& v = mesh.vertices[i];
                    // Vertices run outwards from the picture in groups of depthSteps + 1, so
                    // remainder 0 is the seam and remainder depthSteps the far end.
                    const bool innermost = i % static_cast<std::size_t>(depthSteps + 1) == 0;
                    const bool outermost = i % static_cast<std::size_t>(depthSteps + 1) == std::size_t(depthSteps);
                    constexpr float kSlack = 1e-3f;  // float rounding of x - J + J
                    switch (side) {
                    case 1: ASSERT_LE(v.position.x, p.x + 1.0f + kSlack); break;
                    case 2: ASSERT_GE(v.position.x, p.x + p.w - 1.0f - kSlack); break;
                    case 3: ASSERT_LE(v.position.y, p.y + 1.0f + kSlack); break;
                    default: ASSERT_GE(v.position.y, p.y + p.h - 1.0f - kSlack); break;
                    }
                    if (innermost) {
                        // Full scene alpha at the seam, with 0 at the outer end, lets the margin
                        // join the picture without a step and vanish before the area's edge.
                        EXPECT_FLOAT_EQ(v.color.a, 200 / 255.0f);
                    }
                    if (outermost) {
                        EXPECT_FLOAT_EQ(v.color.a, 0.0f);
                    }
                    // Texture points stay half a pixel inside the source.
                    EXPECT_GE(v.tex_coord.x * 512.0f, c.source.x + 0.5f - 1e-3f);
                    EXPECT_LE(v.tex_coord.x * 512.0f, c.source.x + c.source.w - 0.5f + 1e-3f);
                    EXPECT_GE(v.tex_coord.y * 512.0f, c.source.y + 0.5f - 1e-3f);
                    EXPECT_LE(v.tex_coord.y * 512.0f, c.source.y + c.source.h - 0.5f + 1e-3f);
                }
            }
        }
    }
}

TEST(RippleMarginMeshTest, TheInnermostColumnMirrorsThePictureEdge)
{
    // Time set, no ripples: the idle wave only, which leaves the edge still.
    const RippleScene scene = sceneOf({0, 0, 400, 300}, {0, 0, 800, 400}, 5000, nullptr);
    RippleMesh left;
    buildMarginMesh(scene, 133, true, true, 1, left);
    RippleMesh right;
    buildMarginMesh(scene, 134, false, true, 2, right);
    for (int k = 0; k <= 16; ++k) {
        const SDL_Vertex& inner = left.vertices[static_cast<std::size_t>(k * 9)];
        EXPECT_FLOAT_EQ(inner.position.x, 134.0f);
        EXPECT_FLOAT_EQ(inner.tex_coord.x * 512.0f, 0.5f);
        EXPECT_FLOAT_EQ(inner.color.r, 1.0f);
        // The outer end shows the band as deep as the margin maps to: 133 px of picture = 99.8 px of source.
        const SDL_Vertex& outer = left.vertices[static_cast<std::size_t>(k * 9 + 8)];
        EXPECT_NEAR(outer.tex_coord.x * 512.0f, 0.5f + 400.0f * 133.0f / 533.0f, 1e-3f);
        EXPECT_FLOAT_EQ(right.vertices[static_cast<std::size_t>(k * 9)].tex_coord.x * 512.0f, 399.5f);
    }
    // Further out the margin waves.
    bool waved = false;
    for (std::size_t i = 0; i < left.vertices.size(); ++i) {
        // Without the wave a vertex would sit at 133 - depth, from 133 at the picture's edge down
        // to 0 at the area's. Remainder 0 is skipped below because the seam is drawn one pixel
        // further in.
        const float depth = 133.0f * static_cast<float>(i % 9) / 8.0f;
        if (i % 9 != 0 && std::abs(left.vertices[i].position.x - (133.0f - depth)) > 0.5f)
            waved = true;
    }
    EXPECT_TRUE(waved);
}

}  // namespace
