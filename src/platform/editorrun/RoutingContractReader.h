#pragma once

#include "RuntimeTraceEvent.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The resource-routing contract the external editor leaves beside an
// editor-run descriptor ("resource-routing-contract.json"). The program
// takes its schema version and the overlay files' origins from it; "roots"
// is only checked for well-formed JSON.
//
// The reader is a strict scanner of its own rather than the shared JSON
// reader: the contract may repeat unknown keys, which the shared reader
// refuses. Every decoded string has a byte limit, skipped values nest at
// most 16 deep and the origin list holds at most 4,096 entries, so a hostile
// file costs no more than its own size.

namespace EditorRun {

// A file of the session's overlay and the formal routing root it overrides.
struct TraceOverlayOrigin {
    std::string virtualPath;
    std::uint64_t rootOrdinal = 0;
    std::optional<RootKind> rootKind;
    std::optional<std::string> resourcePackId;
    std::filesystem::path rootPath;  // absolute and lexically normal, or empty
};

class RoutingContractReader {
public:
    static constexpr std::size_t kMaxOrigins = 4096;

    // The text is not copied: it must outlive the reader.
    explicit RoutingContractReader(std::string_view text) : text_(text) {}

    // True when the whole text is an accepted contract; origins() then holds
    // every entry in file order. One reader reads one text.
    bool readContract();

    std::vector<TraceOverlayOrigin>& origins() { return origins_; }

private:
    bool readString(std::string& out, std::size_t limit);
    bool skipValue(int level);
    bool readOverlayOrigin();

    bool readEscape(std::string& out, std::size_t limit);
    bool readHexUnit(std::uint32_t& unit);
    bool copyUtf8Sequence(std::string& out, std::size_t limit);
    bool readNumberToken(std::string_view& token);
    bool readRootOrdinal(std::uint64_t& ordinal);
    bool readKey(std::string& key);
    bool skipLiteral(std::string_view literal);
    bool skipContainer(char close, int level, bool members);
    // After a member or element: true with `ended` set at `close`, true at
    // a comma, false at anything else.
    bool nextOrEnd(char close, bool& ended);
    void skipWhitespace();
    bool expect(char c);
    bool atEnd() const { return position_ >= text_.size(); }
    char current() const { return text_[position_]; }

    std::string_view text_;
    std::size_t position_ = 0;
    std::string lastVirtualPath_;
    std::vector<TraceOverlayOrigin> origins_;
    std::string scratch_;
};

}  // namespace EditorRun
