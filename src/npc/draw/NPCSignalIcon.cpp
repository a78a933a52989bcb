// The signal icon a script can put over a character's head, looked up once
// per signal index in the pack's signal table.
#include "npc/core/NPC.h"
#include "npc/draw/NPCDrawing.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageFiles.h"
#include "engine/sprites/IMPImageTextures.h"
#include "npc/inifile/NPCIniValues.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Finds, caches and draws one icon above a character's body. drawSignalIcon runs its visibility
// checks first and then asks signalIconFrame for the frame of the moment, which calls
// loadSignalIcon only when the index has changed. The loader tries the name from the signal table
// before the plain number and keeps the first image that loads.
constexpr std::int32_t kSignalFileLimit = 1024 * 1024;
constexpr std::int32_t kSignalDeathKind = 11;
constexpr std::int32_t kSignalHideKind = 255;

std::string signalTableName(std::int32_t index)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit("ini\\ui\\tips\\SignalFile.ini", buffer, size, kSignalFileLimit))
        return {};
    const INIReader ini = INIReader::fromText(buffer.get());
    // Only a negative parse error rejects the table; with a positive one the lookup still goes
    // ahead.
    if (ini.parseError() < 0)
        return {};
    return ini.getString("SignalIcon", std::to_string(index), "");
}

}  // namespace

IMPImagePtr loadSignalIcon(std::int32_t index)
{
    if (index < 1)
        return {};
    std::vector<std::string> candidates;
    NPCIni::addSignalImageCandidates(candidates, signalTableName(index));
    NPCIni::addSignalImageCandidates(candidates, std::to_string(index));
    for (const std::string& candidate : candidates) {
        // A table name may point anywhere; only paths inside the pack load.
        if (!File::isValidResourcePath(candidate))
            continue;
        if (IMPImagePtr icon = IMP::createIMPImage(candidate, true))
            return icon;
    }
    return {};
}

Image NPC::signalIconFrame()
{
    if (SignalIndex < 1)
        return {};
    if (SignalIndex != signalIconIndex || !signalIconLoaded) {
        signalIcon.reset();
        signalIconIndex = SignalIndex;
        // Set even when the load below finds nothing, so a missing icon is not searched for again
        // on each draw. Another attempt comes only with a different index or once this flag is
        // cleared.
        signalIconLoaded = true;
        signalIcon = loadSignalIcon(SignalIndex);
    }
    if (!signalIcon)
        return {};
    return IMP::getFrameAtTime(signalIcon, time(), nullptr, nullptr, false, false);
}

void NPC::drawSignalIcon(PointI anchor, std::int32_t bodyOffsetY)
{
    if (!IsSignalShow || SignalIndex <= 0 || !engine)
        return;
    const std::int32_t kind = actionController->currentKind();
    if (kind == kSignalHideKind || kind == kSignalDeathKind)
        return;
    const std::string type = toLowerCopy(SignalType);
    const std::uint64_t now = time();
    // Type t1 blinks by the clock: shown from 0 to 399 ms, hidden from 400 to 799, and so on.
    if (type == "t1" && (now / 400) % 2 != 0)
        return;
    const Image frame = signalIconFrame();
    int width = 0;
    int height = 0;
    if (!frame || !engine->getImageSize(frame, width, height) || width <= 0 || height <= 0)
        return;
    const int left = anchor.x - width / 2;
    int top = anchor.y - bodyOffsetY - height - 8;
    // Type t0 bobs up to 3 pixels either way, one full swing taking about 754 ms (2 pi times 120).
    // Other types stay at a fixed height.
    if (type == "t0")
        top += static_cast<int>(std::lround(std::sin(static_cast<double>(now) / 120.0) * 3.0));
    engine->renderCopy(frame, left, top);
}
