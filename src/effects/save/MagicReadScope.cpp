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

const Magic* MagicReadScope::held(const std::string& name)
{
    MagicReadScope* scope = innermostMagicReadScope;
    if (!scope)
        return nullptr;
    auto found = scope->magics_.find(name);
    if (found == scope->magics_.end()) {
        auto loaded = std::make_shared<Magic>();
        loaded->loadFromFile(name);
        found = scope->magics_.emplace(name, std::move(loaded)).first;
    }
    return found->second.get();
}

void MagicReadScope::load(Magic& into, const std::string& name)
{
    const Magic* source = held(name);
    if (!source) {
        into.loadFromFile(name);
        return;
    }
    // A copy of its own: the effect may change its definition; the sprites,
    // the linked magics and the level records are shared as with the copy a
    // launched effect takes, until the effect writes them. The scope keeps
    // the source alive apart from `into`.
    into.copyValuesFrom(*source);
}

std::shared_ptr<Magic> MagicReadScope::loadShared(const std::string& name)
{
    if (const Magic* source = held(name))
        return std::make_shared<Magic>(*source);
    auto magic = std::make_shared<Magic>();
    magic->loadFromFile(name);
    return magic;
}
