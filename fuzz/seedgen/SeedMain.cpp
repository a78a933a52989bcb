// veskara-fuzzseeds <folder>: writes each harness's seed corpus into
// <folder>/<harness>/.
#include "Seeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace FuzzSeeds {

// A second add under the same harness and name replaces the first, so names must be unique within
// a harness. Both maps are sorted, so the order of writing does not depend on the order of adding.
void Corpora::add(const std::string& harness, const std::string& name, Bytes bytes)
{
    corpora_[harness][name] = std::move(bytes);
}

void Corpora::addText(const std::string& harness, const std::string& name, std::string_view text)
{
    add(harness, name, Bytes(text.begin(), text.end()));
}

}  // namespace FuzzSeeds

namespace {

// Stops at the first failure and leaves what was already written. Nothing is deleted either, so
// files of an earlier run stay unless a seed of the same name overwrites them.
bool writeCorpora(const FuzzSeeds::Corpora& corpora, const fs::path& root)
{
    for (const auto& [harness, files] : corpora.all()) {
        // create_directories also returns false for a folder that already exists, so the error
        // code is tested and not the result.
        std::error_code error;
        fs::create_directories(root / harness, error);
        if (error) {
            std::fprintf(stderr, "veskara-fuzzseeds: cannot create %s\n", (root / harness).c_str());
            return false;
        }
        for (const auto& [name, bytes] : files) {
            std::ofstream out(root / harness / name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // This also catches a file that could not be opened, since the write then leaves the
            // stream failed.
            if (!out) {
                std::fprintf(stderr, "veskara-fuzzseeds: cannot write %s\n", (root / harness / name).c_str());
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: veskara-fuzzseeds <folder>\n", stderr);
        return 64;
    }
    FuzzSeeds::Corpora corpora;
    // Must run before the other seed functions: it copies the seeds of every harness present at
    // that moment into imp. Called after addIniSeeds, for example, it would file the ini texts
    // there as well.
    FuzzSeeds::addSpriteSeeds(corpora);
    FuzzSeeds::addPictureSeeds(corpora);
    FuzzSeeds::addIniSeeds(corpora);
    FuzzSeeds::addRegionSeeds(corpora);
    FuzzSeeds::addPathAndDataSeeds(corpora);
    FuzzSeeds::addSavePackageSeeds(corpora);
    FuzzSeeds::addGameIniSeeds(corpora);
    FuzzSeeds::addGambleProfileSeeds(corpora);
    FuzzSeeds::addInstallRecordSeeds(corpora);
    FuzzSeeds::addUpdatePackageSeeds(corpora);
    return writeCorpora(corpora, argv[1]) ? 0 : 1;
}
