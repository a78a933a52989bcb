#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Mixer;

// Stands in for the sound output when none can open (a machine without a
// sound card or sound server): a mixer that writes to no device, pulled at
// the pace of the engine's clock with its samples thrown away. Sounds and
// music therefore load, play, loop, pause and end as they would on a
// device, and the game runs silent instead of not starting.
class SilentOutput {
public:
    // Low, since nobody hears it; every track is converted to it.
    static constexpr int kRate = 8000;
    // A longer gap (a stalled frame, a paused application) is pulled as
    // this much, so that one pull never needs a large buffer.
    static constexpr std::uint64_t kMaxStepMs = 250;

    // The mixer to use, its clock starting now; null when even that fails.
    std::unique_ptr<Mixer> open();
    // Pulls the mixer by the time passed since the last pull.
    void advance(Mixer& mixer);

private:
    std::uint64_t lastTick_ = 0;
    std::vector<std::int16_t> discarded_;
};
