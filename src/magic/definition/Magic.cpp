#include "Magic.h"

#include <algorithm>
#include <utility>

namespace {

bool hasLinkedMagic(const MagicLevelLinks& level)
{
    for (const std::shared_ptr<Magic>* link :
         {&level.attackMagic, &level.flyMagic, &level.parasiticMagic, &level.randMagic, &level.secondMagic,
          &level.magicWhenNewPos, &level.magicToUseWhenKillEnemy, &level.bounceFlyEndMagic, &level.changeMagic,
          &level.jumpEndMagic})
        if (*link)
            return true;
    return false;
}

}  // namespace

Magic::Magic() = default;
Magic::Magic(const Magic& other) : MagicValues(other)
{
    // A copy holds each of its linked magics itself, as the source does.
    links.unshare();
}

Magic::Magic(Magic&& other) noexcept = default;
Magic& Magic::operator=(Magic&& other) noexcept = default;
Magic::~Magic() = default;

Magic& Magic::operator=(const Magic& other)
{
    // Copy first, then move in: the member-wise copy would release this
    // definition's links one by one while still reading the source, and the
    // source may live only through one of them.
    if (this != &other)
        *this = Magic(other);
    return *this;
}

void Magic::copyValuesFrom(const Magic& other)
{
    MagicValues::operator=(other);
}

void Magic::reset()
{
    MagicSprites keptSprites = std::move(sprites);
    std::string keptName = std::move(fileName);
    std::shared_ptr<Magic> kept[] = {std::move(attackMagic),     std::move(flyMagic),
                                     std::move(explodeMagic),    std::move(parasiticMagic),
                                     std::move(randMagic),       std::move(secondMagic),
                                     std::move(magicWhenNewPos), std::move(magicToUseWhenKillEnemy),
                                     std::move(bounceFlyEndMagic), std::move(changeMagic),
                                     std::move(jumpEndMagic)};
    *this = Magic();
    sprites = std::move(keptSprites);
    fileName = std::move(keptName);
    attackMagic = std::move(kept[0]);
    flyMagic = std::move(kept[1]);
    explodeMagic = std::move(kept[2]);
    parasiticMagic = std::move(kept[3]);
    randMagic = std::move(kept[4]);
    secondMagic = std::move(kept[5]);
    magicWhenNewPos = std::move(kept[6]);
    magicToUseWhenKillEnemy = std::move(kept[7]);
    bounceFlyEndMagic = std::move(kept[8]);
    changeMagic = std::move(kept[9]);
    jumpEndMagic = std::move(kept[10]);
}

void Magic::releaseResources()
{
    sprites = MagicSprites{};
    for (std::shared_ptr<Magic>* link :
         {&attackMagic, &flyMagic, &explodeMagic, &parasiticMagic, &randMagic, &secondMagic, &magicWhenNewPos,
          &magicToUseWhenKillEnemy, &bounceFlyEndMagic, &changeMagic, &jumpEndMagic})
        link->reset();
    for (std::shared_ptr<Magic>& link : explodeMagicByLevel)
        link.reset();
    // The level records may be shared with other copies: they are copied
    // only when some level has a link to drop.
    const auto& shared = std::as_const(links);
    if (std::none_of(shared.begin(), shared.end(), hasLinkedMagic))
        return;
    for (MagicLevelLinks& level : links) {
        for (std::shared_ptr<Magic>* link :
             {&level.attackMagic, &level.flyMagic, &level.parasiticMagic, &level.randMagic, &level.secondMagic,
              &level.magicWhenNewPos, &level.magicToUseWhenKillEnemy, &level.bounceFlyEndMagic, &level.changeMagic,
              &level.jumpEndMagic})
            link->reset();
    }
}
