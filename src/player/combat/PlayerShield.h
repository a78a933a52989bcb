#pragma once

#include <cstdint>

class NPC;

// The shield takes `damage` off its amount when that covers it (true: the
// blow ends there); otherwise the shield ends and `damage` keeps what broke
// through.
bool breakShieldUnder(NPC& npc, std::int64_t& damage);
// The shield's amount goes to 0 and its effect vanishes where it stands.
void endShield(NPC& npc);
