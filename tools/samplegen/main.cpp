#include "SampleCollection.h"

#include <cstdio>

// veskara-samplegen <assets root>: writes the sample collection there.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: veskara-samplegen <assets root>\n", stderr);
        return 64;
    }
    const SampleGen::Result r = SampleGen::writeSampleCollection(argv[1]);
    if (!r.ok) {
        std::fprintf(stderr, "veskara-samplegen: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("veskara-samplegen: sample collection written to %s\n", argv[1]);
    return 0;
}
