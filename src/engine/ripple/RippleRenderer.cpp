// Drawing a picture as water: fitted into its area, the margins filled with
// its mirrored edges (waving when animated), the picture bent by ripples.
#include "engine/core/EngineBase.h"
#include "RippleMesh.h"

namespace {

// The static margins when nothing moves (or the texture size is unknown).
constexpr int kStripsPerSide = 32;
// The strips are dimmed so that the margins read as reflections.
constexpr std::uint8_t kStripShade = 210;

// One geometry call; the vertices carry the alpha and shade.
void drawMesh(EngineBase& engine, const Image& image, const RippleMesh& mesh)
{
    if (mesh.vertices.empty() || mesh.indices.empty())
        return;
    engine.setImageAlpha(image, 255);
    engine.setImageColorMod(image, 255, 255, 255);
    engine.renderGeometry(image, mesh.vertices, mesh.indices);
}

void drawStrips(EngineBase& engine, const Image& image, const std::vector<MirrorStrip>& strips, std::uint8_t alpha)
{
    if (strips.empty())
        return;
    engine.setImageColorMod(image, kStripShade, kStripShade, kStripShade);
    for (const MirrorStrip& strip : strips) {
        engine.setImageAlpha(image, static_cast<std::uint8_t>(alpha * strip.alpha / 255));
        engine.renderCopyRect(image, &strip.source, &strip.destination);
    }
    engine.setImageColorMod(image, 255, 255, 255);
}

}  // namespace

void EngineBase::renderRippleDistortion(const Image& image, const Rect& source, const Rect& destination,
                                        bool fillMargins, std::uint8_t alpha, std::uint64_t time,
                                        const std::vector<RippleRecord>* ripples)
{
    if (!image || source.w < 1 || source.h < 1 || destination.w < 1 || destination.h < 1)
        return;
    RippleScene scene;
    scene.source = source;
    scene.area = destination;
    scene.picture = fitRect(source.w, source.h, destination.w, destination.h);
    scene.picture.x += destination.x;
    scene.picture.y += destination.y;
    if (scene.picture.w < 1 || scene.picture.h < 1)
        return;
    scene.alpha = alpha;
    scene.time = time;
    scene.ripples = ripples;

    // Meshes need the texture size for their coordinates; without it the
    // picture is drawn plainly and the margins as static strips.
    const bool animated = scene.hasRipples() || time != 0;
    const bool textureKnown = animated && SDL_GetTextureSize(image.get(), &scene.textureWidth, &scene.textureHeight) &&
                              scene.textureWidth > 0.0f && scene.textureHeight > 0.0f;

    if (fillMargins) {
        if (textureKnown)
            drawMesh(*this, image, buildMarginsMesh(scene));
        else
            drawStrips(*this, image, mirrorStrips(source, destination, scene.picture, kStripsPerSide), alpha);
    }
    if (textureKnown && scene.hasRipples()) {
        drawMesh(*this, image, buildPictureMesh(scene));
    } else {
        setImageAlpha(image, alpha);
        renderCopyRect(image, &source, &scene.picture);
    }
    // Whatever ran, the image is left as other drawing expects it.
    setImageAlpha(image, 255);
}
