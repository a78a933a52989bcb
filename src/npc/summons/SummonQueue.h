#pragma once

#include <string>

class Magic;

// The key under which a caster queues the characters a magic summoned:
// the magic's file name, or its Name when it has none.
std::string summonQueueKey(const Magic& magic);
