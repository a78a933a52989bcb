#pragma once

#include "IniSectionView.h"
#include "IniSections.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The program's editable INI document: game data, menus, saves and the
// settings file are read into it, queried through typed getters with
// defaults, changed through typed setters and written back in a sorted,
// normalised form.
//
// Section names are stored and looked up ASCII lower-cased; keys too, unless
// the case mode keeps them (only the script variable store does, since its
// variable names are case-sensitive). Values are kept byte for byte. Names
// are not trimmed here (the line parser trims keys). A section exists once it
// received a pair and stays when its last key is deleted. The document never
// logs; every failed conversion gives the caller's default.
class INIReader {
public:
    using Section = IniSection;

    // Case modes. Any value other than keepKeyCase lower-cases keys.
    static constexpr std::int32_t lowerCaseKeys = 0;
    static constexpr std::int32_t keepKeyCase = 1;

    // An empty document; parse result 0.
    explicit INIReader(std::int32_t caseMode = lowerCaseKeys);
    // Parses `text` up to its first NUL, byte for byte. A null text gives
    // parse result -1.
    static INIReader fromText(const char* text, std::int32_t caseMode = lowerCaseKeys);
    // Reads the resource file whole ("\" separators allowed, one leading "\"
    // dropped). A missing or empty file gives parse result -1 (the file layer
    // logs the miss).
    static INIReader fromResource(std::string_view resourcePath, std::int32_t caseMode = lowerCaseKeys);

    virtual ~INIReader();
    // A copy indexes its own sections; a move takes the index along and
    // leaves an empty document behind.
    INIReader(const INIReader& other);
    INIReader(INIReader&& other) noexcept;
    INIReader& operator=(const INIReader& other);
    INIReader& operator=(INIReader&& other) noexcept;

    // 0 success; -1 no text; -2 the parser ran out of memory; otherwise the
    // number of the first bad line (the good lines are all stored).
    std::int32_t parseError() const { return parseResult_; }
    // The resource path given to fromResource, unchanged; empty otherwise.
    const std::string& getPath() const { return path_; }
    std::int32_t getCaseMode() const { return caseMode_; }

    bool hasSection(std::string_view section) const;
    // The section for many reads (see IniSectionView); empty when absent.
    IniSectionView section(std::string_view name) const;
    bool hasValue(std::string_view section, std::string_view key) const;
    // The stored value (possibly empty), or `defaultValue` when absent.
    std::string getString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // C integer text: blanks, one sign, "0x" hexadecimal, leading-0 octal,
    // trailing text ignored. Absent, empty, digitless or beyond 64 bits gives
    // `defaultValue`.
    std::int64_t getInteger(std::string_view section, std::string_view key, std::int64_t defaultValue) const;
    std::int64_t getInteger64(std::string_view section, std::string_view key, std::int64_t defaultValue) const;
    // C floating text narrowed to float; no number or beyond the double range
    // gives `defaultValue`.
    float getFloat(std::string_view section, std::string_view key, float defaultValue) const;
    // "true"/"yes"/"on"/"1" or "false"/"no"/"off"/"0" in any case.
    bool getBoolean(std::string_view section, std::string_view key, bool defaultValue) const;
    // 0xAARRGGBB from one number or "r,g,b[,a]" (see parseColorValue).
    std::uint32_t getColor(std::string_view section, std::string_view key, std::uint32_t defaultColor) const;
    std::vector<std::string> getSections() const;
    // Empty when the section is absent.
    std::vector<std::string> getKeys(std::string_view section) const;

    void setString(std::string_view section, std::string_view key, std::string_view value);
    // Every pair set as setString would set them in turn (of equal keys the
    // last wins), in one pass over the section: for a long list of keys,
    // which set one by one would each move the keys stored after them.
    void setStrings(std::string_view section, std::vector<std::pair<std::string, std::string>> pairs);
    void setInteger(std::string_view section, std::string_view key, std::int64_t value);
    void setUnsigned(std::string_view section, std::string_view key, std::uint64_t value);
    // Six decimals, as "%f" writes them.
    void setFloat(std::string_view section, std::string_view key, float value);
    // "1" or "0".
    void setBoolean(std::string_view section, std::string_view key, bool value);
    // "r,g,b", plus ",a" when alpha is not 255.
    void setColor(std::string_view section, std::string_view key, std::uint32_t color);
    // The section stays, even when this was its last key.
    void deleteKey(std::string_view section, std::string_view key);
    // Every key of `keys` (a section of any document) set into `section`,
    // as setString would set them one by one; copied whole where it can be.
    void setSection(std::string_view section, const IniSectionView& keys);

    // Batch writing, for a writer that builds a large document key by key
    // in an order other than the key order (a save file): from beginBatch
    // on, the sets and deletes of a run of calls on one section are
    // gathered with their bytes in one byte store and stored in one pass
    // when the run ends (at a call on another section, at any other call,
    // or at endBatch), with the same result as made one by one. Set alone,
    // each new key would move every key stored after it and hold copies of
    // its own. The store's bytes stay with the document while it lives, so
    // a document rewritten over and over is better not batched.
    void beginBatch();
    void endBatch();
    // Batch writing for a scope.
    class BatchScope {
    public:
        explicit BatchScope(INIReader& document) : document_(document) { document_.beginBatch(); }
        ~BatchScope() { document_.endBatch(); }
        BatchScope(const BatchScope&) = delete;
        BatchScope& operator=(const BatchScope&) = delete;

    private:
        INIReader& document_;
    };

    // Every section in byte order as "[name]", then its keys in byte order as
    // "key=value", each line ended by CR LF, and one empty line after each
    // section. An empty document gives an empty text.
    std::string toText() const;
    // Writes toText() through the file layer's checked write. False when the
    // text reaches 2 GiB or passes `maxBytes`, or the write fails.
    bool saveToFile(std::string_view resourcePath, std::size_t maxBytes = SIZE_MAX) const;

private:
    struct BatchRun;

    const Section* findSection(std::string_view section) const;
    Section& sectionForWrite(std::string_view section);
    void parse(const char* text);
    // The length of toText(), and the text written from `out` on.
    std::size_t textSize() const;
    void renderText(char* out) const;
    void deleteKeyNow(std::string_view section, std::string_view key);
    void batchSet(std::string_view section, std::string_view key, std::string_view value);
    void batchDelete(std::string_view section, std::string_view key);
    // The key of the run's next call in its stored form.
    std::string_view batchKey(std::string_view key, bool erases);
    // Sorts the run's calls into the plan that stores them.
    void planBatchRun();
    // Stores the run being gathered, if any.
    void closeBatchRun();
    // The same for a read: a document in the middle of a batch is being
    // written by its one writer, so no other thread reads it meanwhile.
    void settleBatch() const
    {
        if (batch_)
            const_cast<INIReader*>(this)->closeBatchRun();
    }

    std::string path_;
    std::int32_t parseResult_ = 0;
    // Ordered for toText and the name lists; every section added to it is
    // added to the index too.
    IniSectionMap sections_;
    IniSectionIndex index_;
    std::int32_t caseMode_ = lowerCaseKeys;
    // Set between beginBatch and endBatch.
    std::unique_ptr<BatchRun> batch_;
};
