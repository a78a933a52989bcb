#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Descriptor texts shared by the reader, writer and file tests: one accepted
// descriptor and edits of it.

namespace DescriptorTexts {

inline constexpr std::string_view kValid =
    R"({"schemaVersion":2,"sessionId":"session-1","assetsCollectionRoot":"/assets","activeResourcePackId":"pack",)"
    R"("target":{"kind":"scene","sceneId":"scene-1","sceneName":"Scene One","map":"maps/a.map","npc":"",)"
    R"("object":"","entryScript":"","playerPosition":[3,4],"integerVariables":{"b":2,"a":1}},)"
    R"("overlayRoot":"/overlay","isolatedSaveRoot":"/save","applicationStateRoot":"/state",)"
    R"("diagnosticsPath":"/diag","logPath":"/log","autoExit":{"mode":"manual"}})";

// `text` with its one occurrence of `from` replaced by `to`.
inline std::string edit(std::string text, std::string_view from, std::string_view to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " is not unique";
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

inline std::string edited(std::string_view from, std::string_view to)
{
    return edit(std::string(kValid), from, to);
}

// `kValid` with the member `"key":value` (and its comma) left out.
inline std::string without(std::string_view member)
{
    std::string text = edited(member, "");
    const std::size_t doubled = text.find(",,");
    if (doubled != std::string::npos)
        text.erase(doubled, 1);
    else if (const std::size_t opened = text.find("{,"); opened != std::string::npos)
        text.erase(opened + 1, 1);
    else if (const std::size_t closed = text.find(",}"); closed != std::string::npos)
        text.erase(closed, 1);
    return text;
}

}  // namespace DescriptorTexts
