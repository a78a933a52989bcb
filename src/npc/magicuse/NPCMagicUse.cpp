// What a magic launch reads from and changes on its caster: the hit count
// that turns a magic into its ChangeMagic (its orbit vanishing), and the
// price of a cast.
#include "npc/core/NPC.h"

#include "magic/definition/Magic.h"
#include "npc/draw/NPCDrawing.h"

#include <algorithm>

// Hits are counted per magic file name, so a magic without one never gets there; a threshold of 0
// or less, or no changeMagic, turns the change off.
bool NPC::isMagicHitCountReached(const Magic& magic, std::int32_t level) const
{
    const MagicLevelLinks& links = Magic::levelRecord(magic, level);
    if (links.HitCountToChangeMagic <= 0 || !links.changeMagic || magic.fileName.empty())
        return false;
    const auto found = magicHitCounts.find(magic.fileName);
    return found != magicHitCounts.end() && found->second >= links.HitCountToChangeMagic;
}

void NPC::dissolveHitCountOrbit(const Magic& magic)
{
    const std::string& key = magic.fileName;
    if (key.empty())
        return;
    if (const auto found = hitCountOrbits.find(key); found != hitCountOrbits.end()) {
        HitCountOrbit orbit = found->second;
        if (orbit.vanishImage && !orbit.entries.empty()) {
            // Each sprite vanishes facing where it stood on the orbit.
            const std::uint64_t now = time();
            // The times are unsigned: a clock behind the start would wrap to a huge value, so it
            // counts as 0.
            const std::uint64_t elapsed = now > orbit.startTime ? now - orbit.startTime : 0;
            const std::int64_t step = 360 / static_cast<std::int64_t>(orbit.entries.size());
            for (std::size_t i = 0; i < orbit.entries.size(); ++i) {
                // angleSpeed is in degrees per 1000 time units. With 4 sprites, speed 90 and 2000
                // elapsed, sprite 1 stands at 180 + 90 = 270 degrees.
                const double degrees = static_cast<double>(orbit.angleSpeed) * static_cast<double>(elapsed) / 1000.0
                                       + static_cast<double>(static_cast<std::int64_t>(i) * step);
                HitCountOrbitEntry& entry = orbit.entries[i];
                entry.elapsed = elapsed;
                entry.vanishStartTime = now;
                entry.direction = directionOfAngle(degrees * 3.1415927 / 180.0);
            }
            // From here the start marks the vanishing; the orbit's age lives on in each entry.
            orbit.startTime = now;
            vanishingHitCountOrbits[key] = std::move(orbit);
        }
        hitCountOrbits.erase(key);
    }
    // Cleared even without an orbit, so counting starts again from nothing.
    magicHitCounts.erase(key);
}

// Kind 0 takes life, 1 mana and 2 thew; other kinds do nothing, and protection is asked only for
// the life loss.
void NPC::loseBySideEffect(std::int32_t kind, std::int32_t amount)
{
    if (amount <= 0)
        return;
    if (kind == 1) {
        addMana(-amount);
        Mana = std::max(Mana, 0);
    } else if (kind == 2) {
        addThew(-amount);
        Thew = std::max(Thew, 0);
    } else if (kind == 0 && !hasProtectionSpecialKind(6, 1)) {
        changeLife(-amount);
        if (Life < 1) {
            // Set before onDeath, so that call starts with Life at exactly 0 rather than below.
            Life = 0;
            onDeath();
        }
    }
}
