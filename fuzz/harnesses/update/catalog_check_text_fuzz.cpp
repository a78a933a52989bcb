// The status line of an online catalog check that failed on a downloaded
// catalog. It quotes the first issue's section and key, each cut to at most
// 128 bytes on a character boundary (then followed by "…"), so a catalog
// cannot make the line the scene draws every frame grow with its names; a
// catalog without issues gives no format text at all.
//
// Input: the catalog's text.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "resourceselect/catalog/CatalogCheckTexts.h"
#include "update/catalog/CatalogParser.h"

#include <string>

namespace {

const std::string kFormatPrefix = "在线目录格式错误";
const std::string kEllipsis = "…";

// A quoted name: the name itself when it fits, else a prefix of it that
// ends on a character boundary, with the ellipsis.
void checkQuoted(const std::string& quoted, const std::string& name)
{
    if (name.size() <= kMaxQuotedCatalogNameBytes) {
        FUZZ_REQUIRE(quoted == name);
        return;
    }
    FUZZ_REQUIRE(quoted.size() >= kEllipsis.size());
    const std::string kept = quoted.substr(0, quoted.size() - kEllipsis.size());
    FUZZ_REQUIRE(quoted.compare(kept.size(), std::string::npos, kEllipsis) == 0);
    FUZZ_REQUIRE(kept.size() <= kMaxQuotedCatalogNameBytes);
    FUZZ_REQUIRE(name.compare(0, kept.size(), kept) == 0);
    FUZZ_REQUIRE((static_cast<unsigned char>(name[kept.size()]) & 0xC0u) != 0x80u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > OnlineUpdate::kCatalogFetchByteCap + 1)
        return -1;
    CatalogCheckWorkerResult record;
    record.resource.hasSources = true;
    record.resource.attempted = true;
    record.resource.download.status = OnlineUpdate::HttpsDownloadStatus::Ok;
    record.resource.parse = OnlineUpdate::parseCatalog(reinterpret_cast<const char*>(data), size);
    const std::string text = catalogCheckFailureText(record);
    if (record.resource.parse.issues.empty()) {
        FUZZ_REQUIRE(text == "检查失败，当前资源仍可直接进入");
        return 0;
    }
    const OnlineUpdate::CatalogIssue& first = record.resource.parse.issues.front();
    FUZZ_REQUIRE(text.compare(0, kFormatPrefix.size(), kFormatPrefix) == 0);
    std::string rest = text.substr(kFormatPrefix.size());
    if (first.section.empty()) {
        FUZZ_REQUIRE(rest.empty());
        return 0;
    }
    const std::string colon = "：";
    FUZZ_REQUIRE(rest.compare(0, colon.size(), colon) == 0);
    rest.erase(0, colon.size());
    const std::string quotedSection = cutForStatusLine(first.section, kMaxQuotedCatalogNameBytes);
    checkQuoted(quotedSection, first.section);
    FUZZ_REQUIRE(rest.compare(0, quotedSection.size(), quotedSection) == 0);
    rest.erase(0, quotedSection.size());
    if (first.key.empty()) {
        FUZZ_REQUIRE(rest.empty());
        return 0;
    }
    FUZZ_REQUIRE(!rest.empty() && rest[0] == '.');
    checkQuoted(rest.substr(1), first.key);
    return 0;
}
