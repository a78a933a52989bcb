#include "effects/save/MagicReadScope.h"

#include "magic/definition/Magic.h"

namespace {

thread_local MagicReadScope* innermostMagicReadScope = nullptr;

}  // namespace

MagicReadScope::MagicReadScope()
    : outer_(innermostMagicReadScope)
{
    innermostMagicReadScope = this;
}

MagicReadScope::~MagicReadScope()
{
    innermostMagicReadScope = outer_;
}

void MagicReadScope::load(Magic& into, const std::string& name)
{
    MagicReadScope* scope = innermostMagicReadScope;
    if (!scope) {
        into.loadFromFile(name);
        return;
    }
    auto held = scope->magics_.find(name);
    if (held == scope->magics_.end()) {
        auto loaded = std::make_shared<Magic>();
        loaded->loadFromFile(name);
        held = scope->magics_.emplace(name, std::move(loaded)).first;
    }
    // A copy of its own: the effect may change its definition; the sprites
    // and linked magics are shared as with any copy of a definition.
    into = *held->second;
}
