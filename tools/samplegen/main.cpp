#include "SampleCollection.h"

#include <cstdio>

// veskara-samplegen <assets root> [font file]: writes the two-pack sample
// collection there, with the given font as its engine font (the test font otherwise).
int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fputs("usage: veskara-samplegen <assets root> [font file]\n", stderr);
        return 64;
    }
    const SampleGen::Result r = argc == 3 ? SampleGen::writeTwoPackSampleCollection(argv[1], argv[2])
                                          : SampleGen::writeTwoPackSampleCollection(argv[1]);
    if (!r.ok) {
        std::fprintf(stderr, "veskara-samplegen: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("veskara-samplegen: sample collection written to %s\n", argv[1]);
    return 0;
}
