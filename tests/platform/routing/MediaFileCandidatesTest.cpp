/*
 * Checks which paths are tried for a sound, music or video name, and in what order. The helpers
 * that clean and join paths come first, then the full candidate lists, then the finders. A finder
 * hands its list to a callback that returns the existing path or an empty string; the callbacks
 * here never touch the disk, so the results depend on the names alone.
 */
#include "platform/routing/MediaFileCandidates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

TEST(MediaFileCandidatesTest, PathHelpers)
{
    // Leading slashes go first and "./" steps after them. ".//x" has no leading slash, so it loses
    // only "./" and keeps the slash behind it.
    EXPECT_EQ(normalizeMediaPath("//./x"), "x");
    EXPECT_EQ(normalizeMediaPath(".//x"), "/x");
    EXPECT_EQ(normalizeMediaPath("\\\\./././a\\b"), "a/b");
    EXPECT_EQ(mediaFolderWithSlash("sound\\"), "sound/");
    EXPECT_EQ(mediaFolderWithSlash("music"), "music/");
    EXPECT_EQ(mediaFolderWithSlash(""), "");
    EXPECT_EQ(toBackslashPath("a/b/c"), "a\\b\\c");
    // The folder is not added again when the name already starts with it in any case. "soundx.wav"
    // shares only the letters, not the whole folder name, so it gets the folder.
    EXPECT_EQ(joinMediaPath("sound\\", "SOUND/a/x.wav"), "SOUND\\a\\x.wav");
    EXPECT_EQ(joinMediaPath("sound\\", "soundx.wav"), "sound\\soundx.wav");
    EXPECT_EQ(joinMediaPath("", "/a/x.wav"), "a\\x.wav");
}

TEST(MediaFileCandidatesTest, SoundResourcePath)
{
    EXPECT_EQ(soundResourcePath("a/b.wav"), "sound\\a\\b.wav");
    EXPECT_EQ(soundResourcePath("Sound\\x.wav"), "Sound\\x.wav");
    EXPECT_EQ(soundResourcePath("./hit.wav"), "sound\\hit.wav");
    // A parent step, an empty name and a drive letter are refused with an empty path.
    EXPECT_EQ(soundResourcePath("a/../b.wav"), "");
    EXPECT_EQ(soundResourcePath(""), "");
    EXPECT_EQ(soundResourcePath("c:/b.wav"), "");
}

struct CandidateCase {
    const char* folder;
    const char* name;
    Paths extensions;
    Paths expected;
};

TEST(MediaFileCandidatesTest, CandidateOrders)
{
    const Paths music{".mp3", ".ogg", ".wma", ".wav"};
    // The stem is tried as written, in lower case, in upper case and with a first capital, each
    // with the listed extensions in order. Repeats are dropped: "town01" is already lower case,
    // and its .ogg was tried first as written, so the first group goes on with .mp3, .wma and
    // .wav.
    const CandidateCase cases[] = {
        // Another format's extension is replaced, never tried as written.
        {"sound\\", "Hit.mp3", {".wav"}, {"sound\\Hit.wav", "sound\\hit.wav", "sound\\HIT.wav"}},
        {"sound\\", "boom", {".wav"}, {"sound\\boom", "sound\\boom.wav", "sound\\BOOM.wav", "sound\\Boom.wav"}},
        // A listed extension in any case keeps the name as written first.
        {"sound\\", "a/Door.WAV", {".wav"},
         {"sound\\a\\Door.WAV", "sound\\a\\Door.wav", "sound\\a\\door.wav", "sound\\a\\DOOR.wav"}},
        {"music\\", "Music\\town01.ogg", music,
         {"Music\\town01.ogg", "Music\\town01.mp3", "Music\\town01.wma", "Music\\town01.wav", "Music\\TOWN01.mp3",
          "Music\\TOWN01.ogg", "Music\\TOWN01.wma", "Music\\TOWN01.wav", "Music\\Town01.mp3", "Music\\Town01.ogg",
          "Music\\Town01.wma", "Music\\Town01.wav"}},
        // Only ASCII letters change case; other bytes stay as written.
        {"sound\\", "\xe7\x95\x8c-x.wav", {".wav"},
         {"sound\\\xe7\x95\x8c-x.wav", "sound\\\xe7\x95\x8c-X.wav"}},
        // Invalid names give nothing.
        {"sound\\", "a/../b.wav", {".wav"}, {}},
        {"sound\\", "", {".wav"}, {}},
        {"sound\\", "con.wav", {".wav"}, {}},
        {"sound\\", "x?.wav", {".wav"}, {}},
    };
    for (const CandidateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mediaFileCandidates(c.folder, c.name, c.extensions), c.expected);
    }
}

TEST(MediaFileCandidatesTest, VideoCandidatesInOrder)
{
    Paths tried;
    const auto record = [&](const Paths& candidates) {
        tried = candidates;
        return std::string();
    };
    // The callback finds nothing, so the first candidate comes back although no file is known to
    // exist.
    EXPECT_EQ(findVideoFile("intro", record), "video\\intro");
    // The bare name, then three spellings with five extensions each: 1 + 3 * 5 = 16 paths.
    const Paths expected{
        "video\\intro",      "video\\intro.avi",  "video\\intro.mp4",  "video\\intro.wmv",  "video\\intro.mpg",
        "video\\intro.mpeg", "video\\INTRO.avi",  "video\\INTRO.mp4",  "video\\INTRO.wmv",  "video\\INTRO.mpg",
        "video\\INTRO.mpeg", "video\\Intro.avi",  "video\\Intro.mp4",  "video\\Intro.wmv",  "video\\Intro.mpg",
        "video\\Intro.mpeg"};
    EXPECT_EQ(tried, expected);
}

TEST(MediaFileCandidatesTest, FindPicksTheFirstExistingElseTheFirstCandidate)
{
    const auto none = [](const Paths&) { return std::string(); };
    EXPECT_EQ(findWavSoundFile("x.mp3", none), "sound\\x.wav");
    // An invalid name has no candidates, so there is no first one to fall back to.
    EXPECT_EQ(findWavSoundFile("a/../x", none), "");

    const auto existing = [](const Paths& candidates) {
        for (const std::string& candidate : candidates)
            if (candidate == "sound\\X.wav")
                return candidate;
        return std::string();
    };
    // The list begins with "sound\\x.wav", so this result shows that the callback's choice wins
    // over the first candidate.
    EXPECT_EQ(findWavSoundFile("x.mp3", existing), "sound\\X.wav");
    EXPECT_EQ(findMediaFile("music\\", "Town", {".mp3", ".ogg"}, existing), "music\\Town");
}

}  // namespace
