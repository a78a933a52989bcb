#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace TestSupport {

// A fresh folder under the system temporary folder, removed with its content
// when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

    // Writes `bytes` to `relative` (folders created as needed) and returns the full path.
    std::filesystem::path writeFile(std::string_view relative, std::string_view bytes) const;
    // Whole content of `relative`, or an empty string when it cannot be read.
    std::string readFile(std::string_view relative) const;

private:
    std::filesystem::path path_;
};

}  // namespace TestSupport
