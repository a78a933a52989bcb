#pragma once

#include <memory>

class Goods;
class NPC;

// What a consumable does to the one who takes it: with `maxima` its
// LifeMax, ThewMax and ManaMax raise the character's base maxima for good;
// then its Life, Thew and Mana restore (or drain) the pools, its EffectType
// ends freezing, poisoning or petrification, and the pools are held within
// 0 and their effective maxima. Sums saturate at the 32-bit bounds. Nothing
// happens when either is missing.
void applyGoodsEffects(const std::shared_ptr<NPC>& character, const std::shared_ptr<Goods>& goods, bool maxima);
