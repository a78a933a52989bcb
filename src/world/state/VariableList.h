#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class INIReader;

namespace EditorRun {
class RuntimeTraceWriter;
}

// The story scripts' variables: named values that scripts set and test,
// kept as text and saved with the game as the section "variable" of
// "variable.ini" in the current save folder. Names are case-sensitive
// ("Flag" and "flag" are two variables).
//
// The values live in a tree ordered by name bytes, the order the file lists
// them in, so a new name costs a logarithmic step however many there are;
// each keeps the integer its text reads as beside the text, so reading a
// counter parses nothing. The rest of a loaded file is kept as it was read
// and written back with the values.
//
// When the game runs for an external editor every change is also reported
// as a "variable.change" trace event, stamped with the running script's
// execution id when there is one.
class VariableList {
public:
    // Codes of the value kinds in trace events.
    static constexpr std::int32_t integerKind = 0;
    static constexpr std::int32_t realKind = 1;
    static constexpr std::int32_t stringKind = 2;
    static constexpr std::int32_t booleanKind = 3;

    using ExecutionIdProvider = std::function<std::uint64_t()>;
    using Snapshot = std::map<std::string, std::string>;

    VariableList();
    virtual ~VariableList();
    VariableList(const VariableList&) = delete;
    VariableList& operator=(const VariableList&) = delete;

    // Creates an empty store when there is none. The setters do nothing
    // without a store.
    void ensureStore();
    // Forgets every variable, without trace.
    void dropStore();
    // The writer is not owned and may be null (no trace).
    void setTraceSink(EditorRun::RuntimeTraceWriter* writer, ExecutionIdProvider provider);

    bool has(std::string_view name) const;
    // Integer text in C notation (decimal, "0x" hexadecimal, leading-0
    // octal); 0 when absent or not a number; clamped to 32 bits.
    std::int32_t getInt(std::string_view name) const;
    float getFloat(std::string_view name) const;
    bool getBool(std::string_view name) const;
    std::string getString(std::string_view name) const;

    void setInt(std::string_view name, std::int32_t value);
    void setFloat(std::string_view name, float value);
    void setString(std::string_view name, std::string_view value);
    void setBool(std::string_view name, bool value);

    // Every variable, name to text; empty without a store.
    Snapshot snapshot() const;

    // Writes "variable.ini" into the current save folder; false without a
    // store or when the write fails.
    bool save() const;
    // Replaces the store with "variable.ini" of the current save folder and
    // traces what changed. A missing or empty file gives no variables; an
    // unreadable or malformed one fails, keeps the variables and sets
    // `error` to the player-facing message.
    bool load(std::string* error = nullptr);
    // Keeps only the listed variables, as integers (a listed variable that
    // did not exist becomes 0), and traces what changed.
    void clearAllExcept(const std::vector<std::string>& names);

    // Hands one "variable.change" event to the trace writer, unless there is
    // no writer, the name is empty, or nothing changed.
    void traceChange(std::string_view name, std::int32_t kind, const std::string& before, const std::string& after,
                     bool changed) const;

private:
    struct Reading {
        bool present = false;
        std::string text;
    };
    // A variable's text and the integer it reads as (0 when it is not one).
    struct Value {
        std::string text;
        std::int64_t integer = 0;
    };
    using Values = std::map<std::string, Value, std::less<>>;

    Reading read(std::string_view name) const;
    const Value* find(std::string_view name) const;
    void store(std::string_view name, std::string text, std::int64_t integer);
    void storeText(std::string_view name, std::string_view text);
    void traceDifferences(const Snapshot& before, const Snapshot& after) const;
    template <typename Write, typename Text>
    void setAndTrace(std::string_view name, std::int32_t kind, Write write, Text traceText);

    // The document of the file, without the values that changed since it
    // was read; present exactly when the store is.
    std::shared_ptr<INIReader> store_;
    Values values_;
    EditorRun::RuntimeTraceWriter* traceWriter_ = nullptr;
    ExecutionIdProvider executionIdProvider_;
};

// The text of a real value in trace events: none for infinities and NaN,
// "0" for zero, otherwise nine significant digits as "%.9g" writes them in
// the C locale, with the exponent reduced to "e", an optional "-" and its
// digits without leading zeros (1e+10 gives "1e10", 1e-5f "9.99999975e-6").
std::optional<std::string> formatTraceReal(float value);
