#pragma once

#include <memory>

class Effect;

// Every pass of a frame walks every live effect, each some 3.5 kilobytes:
// from the general heap a few thousand of them spread over more pages than
// the address translation caches hold, so a frame's cost per effect grew
// with their count. Effects made here share large blocks laid out in huge
// pages where the system offers them; each keeps its own slot until the
// last reference goes. Values and lifetimes are those of a plain
// std::make_shared<Effect>().
namespace EffectPool {

std::shared_ptr<Effect> make();

}  // namespace EffectPool
