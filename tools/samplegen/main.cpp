#include "SampleCollection.h"
#include "SampleOnline.h"

#include <cstdio>
#include <string>

// veskara-samplegen <assets root> [font file] [--online <folder> <updater>]:
// writes the two-pack sample collection there, with the given font as its
// engine font (the test font otherwise), and with --online its online
// fixture into the folder, the program package carrying the given updater.
int main(int argc, char** argv)
{
    int positional = argc;
    const char* online = nullptr;
    const char* updater = nullptr;
    if (argc >= 5 && std::string(argv[argc - 3]) == "--online") {
        online = argv[argc - 2];
        updater = argv[argc - 1];
        positional = argc - 3;
    }
    if (positional != 2 && positional != 3) {
        std::fputs("usage: veskara-samplegen <assets root> [font file] [--online <folder> <updater>]\n", stderr);
        return 64;
    }
    SampleGen::Result r = positional == 3 ? SampleGen::writeTwoPackSampleCollection(argv[1], argv[2])
                                          : SampleGen::writeTwoPackSampleCollection(argv[1]);
    if (r.ok && online)
        r = SampleGen::writeSampleOnlineFixture(argv[1], online, updater);
    if (!r.ok) {
        std::fprintf(stderr, "veskara-samplegen: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("veskara-samplegen: sample collection written to %s\n", argv[1]);
    return 0;
}
