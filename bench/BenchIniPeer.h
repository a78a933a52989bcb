#pragma once

#include "platform/ini/INIReader.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// The usual peer of a window benchmark: the window's INI files read and
// parsed, nothing built.
inline void benchIniFilesParsedAlone(benchmark::State& state, const std::vector<std::string>& files)
{
    std::size_t sections = 0;
    for (auto _ : state) {
        sections = 0;
        for (const std::string& file : files)
            sections += INIReader::fromResource(file).getSections().size();
        benchmark::DoNotOptimize(sections);
    }
    if (sections == 0)
        state.SkipWithError("no INI file was read");
}
