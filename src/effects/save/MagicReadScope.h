#pragma once

#include <memory>
#include <string>
#include <unordered_map>

class Magic;

// Magic files read while one effect save file is loaded: such a file names
// the same few magics thousands of times. While a scope is alive on this
// thread, each name is read once and later effects get a copy of that
// result (a failure included); the scope ends with that load, so the next
// load reads the files again.
class MagicReadScope {
public:
    MagicReadScope();
    ~MagicReadScope();
    MagicReadScope(const MagicReadScope&) = delete;
    MagicReadScope& operator=(const MagicReadScope&) = delete;

    // Fills `into` with the magic file `name` as a fresh load gives it,
    // through the innermost live scope of this thread when there is one.
    static void load(Magic& into, const std::string& name);
    // The same as a new shared definition, copied straight from the held one.
    static std::shared_ptr<Magic> loadShared(const std::string& name);

private:
    // The innermost live scope's result for `name`, read on first use; null
    // without a scope.
    static const Magic* held(const std::string& name);

    MagicReadScope* outer_ = nullptr;
    std::unordered_map<std::string, std::shared_ptr<const Magic>> magics_;
};
