#pragma once

#include "SampleSprites.h"
#include "SpriteFixtures.h"

#include <cstdint>
#include <string>

namespace SampleGen {

// The pieces the sample pack's windows are written from.

// A text file of the pack, its bytes as written.
SampleFile sampleTextFile(const std::string& path, const std::string& text);

// A window or component file's [Init] section: its rectangle, then `more`.
std::string sampleInitSection(int left, int top, int width, int height, const std::string& more = {});

// A menu's "[componentN]" entry naming the file "ini\ui\<folder>\<file>".
std::string sampleMenuComponent(int number, const std::string& type, const std::string& name,
                                const std::string& folder, const std::string& file);

// A box of `fill` inside a rim of `rim`, `rimWidth` pixels wide, opaque.
SpriteFixtures::SpriteFrame sampleRimmedBox(int width, int height, std::uint32_t fill, std::uint32_t rim,
                                            int rimWidth = 2);

}  // namespace SampleGen
