// Super mode: while a MoveKind-23 effect lives, it alone among the effects
// passes time and updates, and the other managers hold everything but its
// caster. Only one is current at a time; a second one waits for the first.
#include "effects/EffectManager.h"

#include "effects/Effect.h"
#include "effects/EffectPrefetch.h"

bool EffectManager::isLiveSuperModeEffect(const std::shared_ptr<Effect>& effect)
{
    return effect && effect->isSuperMode() && !effect->isFinished();
}

void EffectManager::setSuperModeEffect(const std::shared_ptr<Effect>& effect)
{
    superModeEffect_ = effect;
    noSuperModeStamp_ = 0;
}

std::shared_ptr<Effect> EffectManager::currentSuperModeEffect()
{
    if (std::shared_ptr<Effect> current = superModeEffect_.lock(); isLiveSuperModeEffect(current))
        return current;
    superModeEffect_.reset();
    for (std::size_t i = 0; i < effects_.size(); ++i) {
        EffectPrefetch::listAhead(effects_, i);
        const std::shared_ptr<Effect>& effect = effects_[i];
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
