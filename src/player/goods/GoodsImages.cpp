#include "Goods.h"

#include "world/sprites/ImageCandidateLoader.h"
#include "world/sprites/ImageCandidates.h"

namespace {

// Goods pictures live in the goods folder of either sprite family.
IMPImagePtr loadGoodsPicture(const std::string& name)
{
    if (name.empty())
        return nullptr;
    return loadFirstImageResourceCandidate(buildImageCandidatePaths(name, "goods", "asf\\goods\\", "mpc\\goods\\"));
}

}  // namespace

IMPImagePtr Goods::loadImage() const
{
    return loadGoodsPicture(image);
}

IMPImagePtr Goods::loadIcon() const
{
    return loadGoodsPicture(icon);
}
