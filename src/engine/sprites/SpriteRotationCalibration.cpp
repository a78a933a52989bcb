/*
 * Estimates from alpha alone where a directional sprite's pivot lies and how far each direction
 * strays from its nominal angle. Each frame is reduced to alpha-weighted sums, from which its
 * centroid and, for a long shape, its axis follow. These are gathered per direction, the axes give
 * the angle deviations, and a least-squares fit over the centroids, using those corrected angles,
 * gives the pivot. The result, or the lack of one, is kept in the image behind a flag, so later
 * calls do no measuring.
 */
#include "engine/sprites/SpriteRotationCalibration.h"

#include "engine/image/ImageHeaderProbe.h"
#include "engine/image/ImageLimits.h"

#include <SDL3/SDL_surface.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <new>
#include <numbers>
#include <optional>

namespace {

using Complex = std::complex<double>;

// Alpha-weighted sums over one frame's pixels.
struct AlphaMoments {
    // Total weight, first moments and second moments. Divided by s they give the mean position,
    // and the variances and covariance once the squared means are taken off.
    double s = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;

    void addRow(const std::uint32_t* row, std::int32_t width, std::int32_t y)
    {
        for (std::int32_t x = 0; x < width; ++x) {
            const double a = row[x] >> 24;
            if (a == 0) {
                continue;
            }
            s += a;
            sx += a * x;
            sy += a * y;
            sxx += a * x * x;
            syy += a * double(y) * y;
            sxy += a * x * double(y);
        }
    }
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_DestroySurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Runs just the loader for the kind the header probe reported, so the size checked beforehand was
// read as the same format. Other kinds give null, which the caller's surface check turns into a
// failure.
SDL_Surface* decodeWithLoaderOfKind(int kind, SDL_IOStream* stream)
{
    switch (kind) {
    case ImageKindPng:
        return IMG_LoadPNG_IO(stream);
    case ImageKindBmp:
        return IMG_LoadBMP_IO(stream);
    case ImageKindGif:
        return IMG_LoadGIF_IO(stream);
    case ImageKindJpeg:
        return IMG_LoadJPG_IO(stream);
    case ImageKindQoi:
        return IMG_LoadQOI_IO(stream);
    case ImageKindWebp:
        return IMG_LoadWEBP_IO(stream);
    case ImageKindTga:
        return IMG_LoadTGA_IO(stream);
    default:
        return nullptr;
    }
}

bool isSurfaceWithinBudget(const SDL_Surface* surface)
{
    return surface != nullptr && surface->w >= 1 && surface->h >= 1 &&
           std::uint64_t(surface->w) * std::uint64_t(surface->h) <= kMaxImagePixels;
}

// Decodes an encoded frame picture into a surface whose 32-bit pixels carry
// alpha in the top byte; checked against the picture budget before and after.
std::optional<AlphaMoments> measureEncodedFrame(const IMPFrame& frame)
{
    if (frame.encodedSize < 1 || std::uint64_t(frame.encodedSize) > kMaxImageFileBytes ||
        frame.encodedBytes.size() < std::size_t(frame.encodedSize)) {
        return std::nullopt;
    }
    ImageProbeResult probe;
    const ImageProbeStatus status =
        probeImageHeader(frame.encodedBytes.data(), std::size_t(frame.encodedSize), probe);
    if (!isProbedPictureWithinBudget(status, probe, kMaxImagePixels)) {
        return std::nullopt;
    }
    SDL_IOStream* stream = SDL_IOFromConstMem(frame.encodedBytes.data(), std::size_t(frame.encodedSize));
    if (stream == nullptr) {
        return std::nullopt;
    }
    SurfacePtr decoded(decodeWithLoaderOfKind(probe.kind, stream));
    // The loaders leave the stream open, so it is closed here, ahead of the early returns below.
    SDL_CloseIO(stream);
    if (!isSurfaceWithinBudget(decoded.get())) {
        return std::nullopt;
    }
    // Only the top byte is read later, so the order of the colour channels doesn't matter, and
    // differs harmlessly from that of raw frame pixels.
    if (decoded->format != SDL_PIXELFORMAT_ABGR8888) {
        decoded.reset(SDL_ConvertSurface(decoded.get(), SDL_PIXELFORMAT_ABGR8888));
        if (!isSurfaceWithinBudget(decoded.get())) {
            return std::nullopt;
        }
    }
    AlphaMoments moments;
    const auto* base = static_cast<const std::uint8_t*>(decoded->pixels);
    for (std::int32_t y = 0; y < decoded->h; ++y) {
        // Rows are stepped by pitch in bytes, since a surface row may be padded beyond width x 4.
        moments.addRow(reinterpret_cast<const std::uint32_t*>(base + std::size_t(y) * std::size_t(decoded->pitch)),
                       decoded->w, y);
    }
    return moments;
}

// Raw pixels are preferred because they need no decoding; the encoded picture is used only when
// they are absent or too few for the frame's size.
std::optional<AlphaMoments> measureFrame(const IMPFrame& frame)
{
    if (frame.width >= 1 && frame.height >= 1 &&
        frame.pixels.size() >= std::size_t(frame.width) * std::size_t(frame.height)) {
        AlphaMoments moments;
        for (std::int32_t y = 0; y < frame.height; ++y) {
            moments.addRow(frame.pixels.data() + std::size_t(y) * std::size_t(frame.width), frame.width, y);
        }
        return moments;
    }
    if (!frame.encodedBytes.empty()) {
        return measureEncodedFrame(frame);
    }
    return std::nullopt;  // a texture only, or nothing
}

// What one direction's frames say: the summed orientation of their long
// axes (as cos 2 theta, sin 2 theta) and their mean centroid offset from
// the anchor.
struct DirectionMeasure {
    double c = 0;
    double s = 0;
    double dx = 0;
    double dy = 0;
    int measured = 0;
};

void addFrame(const IMPFrame& frame, DirectionMeasure& direction)
{
    const std::optional<AlphaMoments> moments = measureFrame(frame);
    // A fully transparent frame has no centroid. Leaving before the division also keeps it out of
    // the measured count, so it doesn't pull the mean.
    if (!moments || moments->s <= 0) {
        return;
    }
    const double mx = moments->sx / moments->s;
    const double my = moments->sy / moments->s;
    ++direction.measured;
    direction.dx += mx - frame.offsetX;
    direction.dy += my - frame.offsetY;
    // Rounding can push the variance of a very thin shape slightly below zero, hence the clamp.
    const double vx = std::max(moments->sxx / moments->s - mx * mx, 0.0);
    const double vy = std::max(moments->syy / moments->s - my * my, 0.0);
    const double cxy = moments->sxy / moments->s - mx * my;
    const double r = std::hypot(vx - vy, 2 * cxy);
    const double t = vx + vy;
    // Only a clearly longer-than-wide shape has an axis worth measuring. The
    // near-zero branch keeps r away from 0 for lines one pixel thin.
    const bool elongated = t - r < 1e-9 ? t + r >= 4e-9 : t + r >= 4 * (t - r);
    if (elongated) {
        // Adds a unit vector at twice the axis angle. An axis at 10 degrees is the same as one at
        // 190, and doubled both point to 20, so frames reinforce each other instead of cancelling.
        direction.c += (vx - vy) / r;
        direction.s += 2 * cxy / r;
    }
}

// Needs at least two directions and at least one frame for each, which getRotationCalibration
// checks first.
std::shared_ptr<ImageRotationCalibration> computeCalibration(const IMPImage& image)
{
    const std::size_t frameCount = image.frames.size();
    const std::size_t directions = std::size_t(image.directions);
    // Frames are stored direction after direction. A remainder is left unmeasured: 26 frames in 8
    // directions give 3 each, and the last 2 are ignored.
    const std::size_t perDirection = frameCount / directions;
    const double step = 2 * std::numbers::pi / double(directions);

    std::vector<DirectionMeasure> measures(directions);
    for (std::size_t j = 0; j < directions; ++j) {
        for (std::size_t f = j * perDirection; f < (j + 1) * perDirection; ++f) {
            addFrame(image.frames[f], measures[j]);
        }
        if (measures[j].measured > 0) {
            measures[j].dx /= measures[j].measured;
            measures[j].dy /= measures[j].measured;
        }
    }

    auto calibration = std::make_shared<ImageRotationCalibration>();
    calibration->angleOffsets.assign(directions, 0.0f);

    // Angles are measured against the nearest right angle to direction 0's
    // axis, and only when that axis is itself close enough to one.
    const double halfPi = std::numbers::pi / 2;
    // Halving undoes the doubled angle. With 8 directions the step is 45 degrees, so an axis at 10
    // degrees gets base 0 and passes, while one at 30 is more than 22.5 away and no angles are
    // measured.
    const double theta0 = 0.5 * std::atan2(measures[0].s, measures[0].c);
    const double base = std::round(theta0 / halfPi) * halfPi;
    const bool measureAngles = std::hypot(measures[0].c, measures[0].s) > 1e-9 &&
                               std::abs(std::remainder(theta0 - base, std::numbers::pi)) <= step / 2 + 1e-6;

    int m = 0;
    Complex sumD, sumZ, sumConjZD;
    for (std::size_t j = 0; j < directions; ++j) {
        const DirectionMeasure& measure = measures[j];
        if (measureAngles && std::hypot(measure.c, measure.s) > 1e-9) {
            // The remainder by pi drops the axis's missing sense of direction. With 8 directions
            // and base 0, direction 2 measured at 95 degrees gives 95 - 90 = 5. Deviations beyond
            // one step are discarded and the offset stays 0.
            const double u = std::remainder(0.5 * std::atan2(measure.s, measure.c) - base - double(j) * step,
                                            std::numbers::pi);
            if (std::abs(u) <= step + 1e-6) {
                calibration->angleOffsets[j] = float(u);
            }
        }
        if (measure.measured > 0) {
            // The corrected angle is used, so the angle offsets must be settled before a direction
            // enters the fit.
            const double phi = double(j) * step + calibration->angleOffsets[j];
            const Complex z = std::polar(1.0, phi);
            const Complex d(measure.dx, measure.dy);
            ++m;
            sumD += d;
            sumZ += z;
            sumConjZD += std::conj(z) * d;
        }
    }
    // No direction had a visible pixel; the divisions by m below rely on this return.
    if (m == 0) {
        return nullptr;
    }
    // Least squares for d = c + z p over the measured directions: c is the
    // pivot, p the object's centroid seen from the pivot before turning.
    const double den = m - std::norm(sumZ) / m;
    const Complex p = den > 1e-9 ? (sumConjZD - (sumD / double(m)) * std::conj(sumZ)) / den : Complex{};
    // For four directions at exact angles with offsets (12,3), (2,13), (-8,3) and (2,-7), sumZ is
    // 0, so p is 10 and the pivot is the mean, (2,3).
    const Complex pivot = sumD / double(m) - (sumZ / double(m)) * p;
    calibration->pivotX = float(pivot.real());
    calibration->pivotY = float(pivot.imag());
    return calibration;
}

}  // namespace

namespace IMP {

const ImageRotationCalibration* getRotationCalibration(const IMPImagePtr& image)
{
    if (!image) {
        return nullptr;
    }
    // A set flag with an empty record means an earlier attempt found nothing, and null is returned
    // again.
    if (image->rotationCalibrationComputed) {
        return image->rotationCalibration.get();
    }
    // Set first: the measurement runs at most once per load, even when it fails.
    image->rotationCalibrationComputed = true;
    const std::size_t frameCount = image->frames.size();
    if (frameCount == 0 || image->directions <= 1 || frameCount < std::size_t(image->directions)) {
        return nullptr;
    }
    try {
        image->rotationCalibration = computeCalibration(*image);
    } catch (const std::bad_alloc&) {
        // Running out of memory counts as no calibration; the flag stays set, so it isn't retried.
        image->rotationCalibration.reset();
    }
    return image->rotationCalibration.get();
}

}  // namespace IMP
