// The one INI dialect: the line parser under both documents. IniDocument
// reads manifests, package headers and catalogs from bytes; INIReader reads
// game data, menus, saves and settings, up to the first NUL as its file
// reads do. Both must see the same pairs, every typed getter must cope with
// every value, and what INIReader writes must read back as it was.
#include "FuzzSupport.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/INIReaderValues.h"
#include "platform/ini/IniDocument.h"

#include <cstring>
#include <string>

namespace {

// The typed readings of every stored pair; the document's and the reader's
// shared conversions must agree, and a colour or integer written back must
// read as the same value.
void readEveryValue(const INIReader& reader, const IniDocument* document)
{
    for (const std::string& section : reader.getSections()) {
        for (const std::string& key : reader.getKeys(section)) {
            const std::string value = reader.getString(section, key, "");
            const std::int64_t integer = reader.getInteger(section, key, -7);
            (void)reader.getFloat(section, key, 0.5f);
            const bool boolean = reader.getBoolean(section, key, false);
            const std::uint32_t colour = reader.getColor(section, key, 0x11223344u);
            std::uint64_t unsignedValue = 0;
            (void)parseUnsignedPrefix(value, unsignedValue);
            if (document) {
                FUZZ_REQUIRE(document->get(section, key, "\x01") == value);
                FUZZ_REQUIRE(document->getInteger(section, key, -7) == integer);
                FUZZ_REQUIRE(document->getBoolean(section, key, false) == boolean);
            }
            INIReader written;
            written.setColor("c", "k", colour);
            FUZZ_REQUIRE(written.getColor("c", "k", ~colour) == colour);
            written.setInteger("c", "k", integer);
            FUZZ_REQUIRE(written.getInteger("c", "k", ~integer) == integer);
        }
    }
}

bool sameContent(const INIReader& a, const INIReader& b)
{
    if (a.getSections() != b.getSections())
        return false;
    for (const std::string& section : a.getSections()) {
        if (a.getKeys(section) != b.getKeys(section))
            return false;
        for (const std::string& key : a.getKeys(section)) {
            if (a.getString(section, key, "") != b.getString(section, key, "\x01"))
                return false;
        }
    }
    return true;
}

// Only the lower-case document mirrors IniDocument, which lower-cases keys.
void checkMode(const std::string& text, std::int32_t caseMode, const IniDocument* document)
{
    const INIReader reader = INIReader::fromText(text.c_str(), caseMode);
    if (document) {
        FUZZ_REQUIRE(document->parseResult == reader.parseError());
        std::size_t pairs = 0;
        for (const std::string& section : reader.getSections())
            pairs += reader.getKeys(section).size();
        std::size_t documentPairs = 0;
        for (const auto& [name, keys] : document->sections)
            documentPairs += keys.size();
        FUZZ_REQUIRE(pairs == documentPairs);
    }
    readEveryValue(reader, document);

    const std::string written = reader.toText();
    const INIReader reread = INIReader::fromText(written.c_str(), caseMode);
    FUZZ_REQUIRE(reread.parseError() == 0);
    FUZZ_REQUIRE(sameContent(reader, reread));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = Fuzz::asText(data, size);
    const IniDocument document(bytes.data(), bytes.size());
    const bool hasNul = bytes.find('\0') != std::string_view::npos;
    if (hasNul || size == 0)
        FUZZ_REQUIRE(document.parseResult == -1 && document.sections.empty());

    // INIReader takes text up to its first NUL; IniDocument refuses such bytes.
    const std::string text(bytes);
    const bool comparable = !hasNul && size > 0;
    checkMode(text, INIReader::lowerCaseKeys, comparable ? &document : nullptr);
    checkMode(text, INIReader::keepKeyCase, nullptr);
    return 0;
}
