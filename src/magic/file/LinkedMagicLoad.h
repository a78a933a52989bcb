#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

class Magic;

// The state one top-level magic load shares with every nested load of its
// linked magics: what keeps a pack's link graph finite (cycles cut, depth
// and node limits) and loads each linked file once.
struct LinkedMagicLoadState {
    // Identities of the magics being loaded, from the top-level one down to
    // the current parent.
    std::vector<std::string> path;
    // Every linked load's result, failures (null) included, by identity,
    // root file name (exactly as passed) and whether attack magics load.
    std::map<std::tuple<std::string, std::string, bool>, std::shared_ptr<Magic>> cache;
    // Magics loaded so far, the top-level one included.
    std::size_t nodeCount = 1;
    // Report keys already logged.
    std::set<std::string> reported;

    // Logs "Magic: <message>" the first time `key` is reported.
    void report(const std::string& key, const std::string& message);
};

// Who asks for a linked magic: the load state, the parent's file name and
// the parent's depth (1 for the top-level magic).
struct LinkedMagicContext {
    LinkedMagicLoadState& state;
    const std::string& parentFileName;
    int parentDepth;
};
