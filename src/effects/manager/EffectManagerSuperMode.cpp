// Super mode: while a MoveKind-23 effect lives, it alone among the effects
// passes time and updates, and the other managers hold everything but its
// caster. Only one is current at a time; a second one waits for the first.
#include "effects/EffectManager.h"

#include "effects/Effect.h"

#include <algorithm>
#include <typeinfo>

bool EffectManager::isLiveSuperModeEffect(const std::shared_ptr<Effect>& effect)
{
    return effect && effect->isSuperMode() && !effect->isFinished();
}

void EffectManager::setSuperModeEffect(const std::shared_ptr<Effect>& effect)
{
    superModeEffect_ = effect;
    noSuperModeStamp_ = 0;
}

bool EffectManager::mayBeSuperMode(const Effect* effect)
{
    if (!effect)
        return false;
    if (typeid(*effect) != typeid(Effect))
        return true;
    // Every record the Level may select, the [Init] one included.
    return std::any_of(effect->magic.levels.begin(), effect->magic.levels.end(),
                       [](const MagicLevelData& level) { return level.MoveKind == 23; });
}

void EffectManager::listEffect(const std::shared_ptr<Effect>& effect)
{
    syncSuperModeCandidates();
    effects_.push_back(effect);
    superModeCandidates_.push_back(mayBeSuperMode(effect.get()) ? 1 : 0);
}

void EffectManager::syncSuperModeCandidates()
{
    if (superModeCandidates_.size() == effects_.size())
        return;
    superModeCandidates_.resize(effects_.size());
    for (std::size_t i = 0; i < effects_.size(); ++i)
        superModeCandidates_[i] = mayBeSuperMode(effects_[i].get()) ? 1 : 0;
}

void EffectManager::effectMagicChanged(const Effect& effect)
{
    if (effect.parent != this)
        return;
    syncSuperModeCandidates();
    for (std::size_t i = 0; i < effects_.size(); ++i)
        if (effects_[i].get() == &effect)
            superModeCandidates_[i] = mayBeSuperMode(&effect) ? 1 : 0;
}

std::shared_ptr<Effect> EffectManager::currentSuperModeEffect()
{
    if (std::shared_ptr<Effect> current = superModeEffect_.lock(); isLiveSuperModeEffect(current))
        return current;
    superModeEffect_.reset();
    syncSuperModeCandidates();
    // Only the marked effects are read; the first live one in list order.
    const auto marks = superModeCandidates_.begin();
    for (auto mark = std::find(marks, superModeCandidates_.end(), std::uint8_t{1}); mark != superModeCandidates_.end();
         mark = std::find(mark + 1, superModeCandidates_.end(), std::uint8_t{1})) {
        const std::shared_ptr<Effect>& effect = effects_[static_cast<std::size_t>(mark - marks)];
        if (isLiveSuperModeEffect(effect)) {
            setSuperModeEffect(effect);
            return effect;
        }
    }
    noSuperModeStamp_ = passStamp_;
    return nullptr;
}

std::shared_ptr<Effect> EffectManager::passSuperModeEffect()
{
    if (std::shared_ptr<Effect> current = superModeEffect_.lock(); isLiveSuperModeEffect(current))
        return current;
    // A scan of this pass found none, and every effect added since was
    // checked by addEffect.
    if (superModeEffect_.expired() && noSuperModeStamp_ == passStamp_)
        return nullptr;
    return currentSuperModeEffect();
}

bool EffectManager::acceptsChild(const std::shared_ptr<Element>& child)
{
    // The child may move in the pass it is let into.
    touchEffects();
    prefetchAfterChild(child.get());
    const std::shared_ptr<Effect> current = passSuperModeEffect();
    // An effect that runs its own loop (a screen strike) must get its
    // frames, or the loop would never end.
    return !current || child == current || child->running;
}

bool EffectManager::isSuperModeActive()
{
    return passSuperModeEffect() != nullptr;
}

bool EffectManager::isSuperModeEffect(const Element* element)
{
    const std::shared_ptr<Effect> current = passSuperModeEffect();
    return current && current.get() == element;
}

std::shared_ptr<GameElement> EffectManager::superModeUser()
{
    const std::shared_ptr<Effect> current = passSuperModeEffect();
    return current ? current->User : nullptr;
}
