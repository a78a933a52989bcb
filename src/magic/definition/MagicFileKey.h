#pragma once

#include <string>
#include <string_view>

// The identity of a magic file name: every "\" turned into "/" and every
// ASCII letter lower-cased. Packs name one file in several spellings, so
// two names with the same identity are the same magic wherever links are
// counted, cached or checked for cycles.
std::string normalizeMagicFileKey(std::string_view fileName);
