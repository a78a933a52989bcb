#pragma once

#include "magic/definition/MagicLevels.h"


class Magic;
class MagicIniKeyNames;
class MagicIniSection;

// The key tables of a magic file, applied in the order the file format
// lists them. Each key is read with the target field's current value as its
// default, so the caller decides what a key inherits by what it puts in the
// field first. Numbers are read as 64-bit integers in base 0 and narrowed to
// the field's width (the low 32 bits for an int) before their clamp, except
// the two keys whose clamp is judged on the full value.

// Every key name the tables below ask for. The sections they read must be
// made with these names.
const MagicIniKeyNames& magicIniKeyNames();

// [Init] into the whole magic. The fields must hold their defaults.
void readWholeMagicKeys(const MagicIniSection& init, Magic& magic);

// The level-link record made of the [Init] values.
MagicLevelLinks levelLinksFromInit(const Magic& magic);
// [LevelL] into a link record that holds the [Init] values.
void readLevelLinkKeys(const MagicIniSection& section, MagicLevelLinks& links);

// [Init] or [LevelL] into a level record that holds the previous level's
// values (the defaults for level 0). JumpRadius and LevelupExp start from
// level 0's values at every level.
void readLevelDataKeys(const MagicIniSection& section, const MagicLevelData& levelZero, MagicLevelData& level);

// The twenty whole-magic values a level may override, read into the level
// record with the [Init] values as defaults. True when the section names
// at least one of those keys (any value).
bool readLevelOverrideKeys(const MagicIniSection& section, const Magic& magic, MagicLevelData& level);
