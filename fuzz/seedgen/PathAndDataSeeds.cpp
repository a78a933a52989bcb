// Seeds of the path, version and LZO harnesses.
#include "Seeds.h"

#include "engine/compression/LzoCompressor.h"

namespace FuzzSeeds {

namespace {

// Paths as packs, scripts and saves write them, with the corners the
// validators refuse: parents, devices, drives, reserved bytes, bad UTF-8.
const char* const kPaths[] = {
    "ini\\ui\\title.ini",
    "/asf/character/walker.asf",
    "Save/Game/rpg1.ini",
    "save/shot/rpg0.png",
    "./save//rpg0/x",
    "mpc/../secret",
    "C:/windows",
    "//server/share",
    "lpt1.txt",
    "com\xC2\xB9",
    "name.",
    "bad\x7F/\xC2\x85",
    "\xE4\xB8\xAD\xE6\x96\x87/\xF0\x9F\x98\x80.ini",
    "\xC0\xAF",
    "root\\folder\nsave\\rpg2\\map.ini",
};

// Some entries hold two versions on separate lines. The number 18446744073709551616 is 2^64, one
// past the largest unsigned 64-bit value; other entries have leading zeros, missing parts, an
// empty pre-release or a second plus sign. The last one is valid, as Semantic Versioning allows
// hyphens inside identifiers.
const char* const kVersions[] = {
    "1.2.7",
    "1.0.0-alpha.1+build.5",
    "1.0.0-0.3.7\n1.0.0-alpha",
    "01.02.003",
    "2\n2.0",
    "1.0.0-\n18446744073709551616.0.0",
    "1.0.0+a+b",
    "1.0.0-x-y-z.--",
};

// Builds a seed of four capacity bytes followed by the LZO stream. The capacity is passed
// separately from the plain size so that a seed can state a destination that does not fit its
// data.
Bytes compressed(const Bytes& plain, std::uint32_t capacity)
{
    LzoCompressor compressor;
    // The buffer is first given the worst-case size, because compressed data can be longer than
    // its input, and is cut to the reported length afterwards.
    Bytes packed(static_cast<std::size_t>(LzoCompressor::compressBound(static_cast<int>(plain.size()))));
    std::uint64_t length = 0;
    compressor.compress(plain.data(), static_cast<int>(plain.size()), packed.data(), &length);
    packed.resize(static_cast<std::size_t>(length));
    Bytes seed;
    // Lowest byte first, whatever the host's byte order: 600 is 0x258 and becomes 58 02 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        seed.push_back(static_cast<std::uint8_t>(capacity >> shift));
    seed.insert(seed.end(), packed.begin(), packed.end());
    return seed;
}

void addLzoSeeds(Corpora& corpora)
{
    // LZO has to be initialised before its first use, so this stays ahead of the compressed()
    // calls.
    LzoCompressor::initialiseLibrary();
    const std::string text = "[Section]\nkey=value\nkey=value\nkey=value\n";
    const Bytes textBytes(text.begin(), text.end());
    Bytes runs(600, 'a');
    Bytes mixed;
    // Gives varied bytes that are the same on every run, in contrast to the 600 equal ones: i = 10
    // gives 370 ^ 1 = 371, stored as 115.
    for (int i = 0; i < 300; ++i)
        mixed.push_back(static_cast<std::uint8_t>((i * 37) ^ (i >> 3)));
    corpora.add("lzo", "text", compressed(textBytes, static_cast<std::uint32_t>(textBytes.size())));
    corpora.add("lzo", "runs", compressed(runs, 600));
    // The same stream as "runs", but its prefix states 100 bytes for data that unpacks to 600.
    corpora.add("lzo", "runs-short-destination", compressed(runs, 100));
    corpora.add("lzo", "mixed", compressed(mixed, 4096));
    corpora.add("lzo", "empty", compressed({}, 0));
}

}  // namespace

void addPathAndDataSeeds(Corpora& corpora)
{
    // Seed names come from the position in the array, so an entry put in the middle renames all
    // later seeds; appending keeps the names stable.
    int index = 0;
    for (const char* path : kPaths)
        corpora.addText("resource_path", "path-" + std::to_string(index++), path);
    index = 0;
    for (const char* version : kVersions)
        corpora.addText("semantic_version", "version-" + std::to_string(index++), version);
    addLzoSeeds(corpora);
}

}  // namespace FuzzSeeds
