// Replays a harness over files without fuzzing: the entry of every harness
// in the normal build, where the test command runs it over the harness's seed
// corpus and regression files so that a fixed fault stays fixed. Built with
// the project's own compiler and sanitizers; the fuzz build links libFuzzer's
// main instead.
//
//   fuzz_<name> <file or folder>...
//
// Folders are read one level deep, in name order; a missing folder is
// skipped. Replaying no file at all fails, so that a harness whose corpus went
// missing does not pass unnoticed.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputFiles(const fs::path& argument)
{
    std::error_code error;
    if (fs::is_regular_file(argument, error))
        return {argument};
    std::vector<fs::path> files;
    if (!fs::is_directory(argument, error))
        return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(argument, error)) {
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool replay(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.eof() && in.fail()) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    // A heap copy of exactly the file's size (as the fuzzer passes it), so
    // that a read past the end is seen by the address sanitizer.
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    LLVMFuzzerTestOneInput(exact.get(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const fs::path& file : inputFiles(argv[i])) {
            if (!replay(file))
                return 1;
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    if (replayed == 0) {
        std::fputs("no input to replay\n", stderr);
        return 1;
    }
    return 0;
}
