/*
 * Gives magic tests a temporary pack to write definition files into, a loader that captures the
 * log of each load, and helpers that follow the links between loaded magics. A test writes its
 * files first, then calls load, which reads them by name and returns a shared Magic. From there
 * reachable applies directLinks again and again until no new magic turns up. The optional world is
 * the only state held here, and it exists only after startWorld or a derived fixture has made it.
 */
#pragma once

#include "MagicIniWriter.h"
#include "SaveFolderFixture.h"
#include "WorldFixture.h"

#include "magic/definition/Magic.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace MagicTest {

// A temporary active pack whose "ini/magic/" the tests fill, with an
// optional live world for the level-limit feature flag.
class MagicFixture : public TestSupport::SaveFolderFixture {
public:
    void TearDown() override
    {
        // The world goes first, so that it is torn down while what the base fixture set up is
        // still in place.
        world.reset();
        SaveFolderFixture::TearDown();
    }

    // Writes "ini/magic/<name>" ("\" in the name becomes "/").
    void writeMagic(std::string_view name, std::string_view text) const
    {
        // The case of the name is kept: Sub\Fire.ini is written to ini/magic/Sub/Fire.ini.
        std::string path(name);
        for (char& c : path) {
            if (c == '\\')
                c = '/';
        }
        writePack("ini/magic/" + path, text);
    }
    void writeMagic(std::string_view name, const MagicIniText& text) const { writeMagic(name, text.text()); }
    void writeMagics(const std::vector<MagicFile>& files) const
    {
        for (const MagicFile& file : files)
            writeMagic(file.name, file.text);
    }

    // A world whose profile feature MagicLevelLimitFromDefinition is `on`.
    void startWorld(bool levelLimitFeature)
    {
        // A second call destroys the former world before building the new one, so references into
        // the old world must not be kept.
        world.emplace();
        world->manager->global()->magicLevelLimitFromDefinition = levelLimitFeature;
    }

    // A magic loaded from `name`, with the log lines its load wrote.
    static std::shared_ptr<Magic> load(std::string_view name, std::string* log = nullptr, bool loadLinked = true)
    {
        auto magic = std::make_shared<Magic>();
        const std::string lines = capturedLog([&] { magic->loadFromFile(name, loadLinked); });
        if (log)
            *log = lines;
        return magic;
    }

    static int occurrences(std::string_view text, std::string_view needle)
    {
        int count = 0;
        // The search resumes one character after each hit, so overlapping hits count too: "aa" is
        // found twice in "aaa".
        for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }

    // Every linked magic of `magic`, the magic itself included, each once.
    static std::set<const Magic*> reachable(const Magic& magic)
    {
        std::set<const Magic*> seen;
        std::vector<const Magic*> open{&magic};
        while (!open.empty()) {
            const Magic* next = open.back();
            open.pop_back();
            // A magic met a second time is dropped here, which ends the walk on links that form a
            // cycle.
            if (!seen.insert(next).second)
                continue;
            for (const Magic* link : directLinks(*next))
                open.push_back(link);
        }
        return seen;
    }

    // Lists the non-null links one step away. A magic linked from several fields or levels appears
    // several times, and reachable removes the repeats. The pointers own nothing, so they are
    // valid only while the linked magics live.
    static std::vector<const Magic*> directLinks(const Magic& magic)
    {
        std::vector<const Magic*> found;
        const auto add = [&](const std::shared_ptr<Magic>& link) {
            if (link)
                found.push_back(link.get());
        };
        for (const auto* link : {&magic.attackMagic, &magic.flyMagic, &magic.explodeMagic, &magic.parasiticMagic,
                                 &magic.randMagic, &magic.secondMagic, &magic.magicWhenNewPos,
                                 &magic.magicToUseWhenKillEnemy, &magic.bounceFlyEndMagic, &magic.changeMagic,
                                 &magic.jumpEndMagic})
            add(*link);
        for (const auto& link : magic.explodeMagicByLevel)
            add(link);
        for (const MagicLevelLinks& level : magic.links) {
            for (const auto* link : {&level.attackMagic, &level.flyMagic, &level.parasiticMagic, &level.randMagic,
                                     &level.secondMagic, &level.magicWhenNewPos, &level.magicToUseWhenKillEnemy,
                                     &level.bounceFlyEndMagic, &level.changeMagic, &level.jumpEndMagic})
                add(*link);
        }
        return found;
    }

    std::optional<TestSupport::GameWorld> world;
};

}  // namespace MagicTest
