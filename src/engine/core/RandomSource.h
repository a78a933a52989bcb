#pragma once

// The engine's random integers, read through one replaceable function so
// that tests can script the draws of code that shakes, scatters or rolls.
using RandomIntFunction = int (*)(int low, int high);

// Installs `source` as the random source (nullptr restores the engine's own
// generator) and returns the previous one. The source gets low <= high and
// must answer inside [low, high].
RandomIntFunction setRandomIntSource(RandomIntFunction source);

// The installed source, or nullptr for the engine's own generator.
RandomIntFunction randomIntSource();
