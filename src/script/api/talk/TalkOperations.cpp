// The talk commands: lines of the map's talk file, runs of the talk text
// table and single speech lines, each shown in the talk dialog and read by
// the player before the script goes on; and the message that does not wait.
#include "script/api/talk/TalkOperations.h"

#include "menus/control/MenuController.h"
#include "menus/dialogs/talk/Dialog.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/tasks/ScopeGuard.h"
#include "player/core/Player.h"
#include "script/api/InputPause.h"
#include "script/api/player/PlayerOperations.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/state/TalkTextList.h"

#include <memory>
#include <vector>

namespace {

constexpr const char* kTalkFolder = "script\\map\\";
constexpr const char* kTalkFileName = "talk.txt";
constexpr const char* kKeepPortrait = "NoHeadChange";

// The dialog a command shows its lines in; the command holds its own
// reference, so the window outlives the lines even if the menus go.
std::shared_ptr<Dialog> talkDialog(LiveWorld& game)
{
    const std::shared_ptr<MenuController>& menus = game.menuController();
    return menus ? menus->dialog : nullptr;
}

// Shows one line, portraits already set, and holds the script until the
// player has read it. False when a quit ended the run: the lines after it
// are not shown.
bool showLine(LiveWorld& game, Dialog& dialog, const std::string& line)
{
    const Global* state = game.global();
    dialog.layoutText(state ? state->expandNameTokens(line) : line);
    dialog.visible = 1;
    const ScopeGuard hide([&dialog] { dialog.visible = 0; });
    // The word may still hold an earlier line's result.
    dialog.takeFlags();
    const std::uint32_t result = dialog.run();
    return (result & ElementFlags::kQuit) == 0;
}

std::string portraitFile(const Dialog& dialog, std::int32_t index)
{
    return index >= 0 ? dialog.portraitFileName(index) : std::string();
}

}  // namespace

void TalkOperations::talk(LiveWorld& world, const std::string& name)
{
    PlayerOperations::clearTargetFightingState(world);
    const std::shared_ptr<Dialog> dialog = talkDialog(world);
    if (!dialog)
        return;
    const std::string path = std::string(kTalkFolder) + world.currentMapName() + "\\" + kTalkFileName;
    FileBuffer buffer;
    std::int32_t size = 0;
    // A pack file is never read without a cap; a larger one counts as missing.
    if (!File::readFileWithLimit(path, buffer, size, kMaxTalkFileBytes) || size < 1)
        return;
    const INIReader file = INIReader::fromText(buffer.get(), INIReader::lowerCaseKeys);
    std::vector<std::string> lines;
    for (int number = 1;; ++number) {
        std::string line = file.getString(name, std::to_string(number), "");
        if (line.empty())
            break;
        lines.push_back(std::move(line));
    }
    // Odd lines speak on the right, even ones on the left; each side keeps
    // its portrait until a line of that side names another.
    std::string rightFile;
    std::string leftFile;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t number = index + 1;
        const bool right = number % 2 == 1;
        std::string& sideFile = right ? rightFile : leftFile;
        std::string head = file.getString(name, "head" + std::to_string(number), kKeepPortrait);
        if (head != kKeepPortrait)
            sideFile = std::move(head);
        if (right)
            dialog->setRightPortrait(sideFile);
        else
            dialog->setPortrait(sideFile);
        if (!showLine(world, *dialog, lines[index]))
            return;
    }
}

void TalkOperations::talkRange(LiveWorld& world, std::int32_t from, std::int32_t to)
{
    PlayerOperations::clearTargetFightingState(world);
    const std::shared_ptr<Dialog> dialog = talkDialog(world);
    const TalkTextList* table = world.talkTextList();
    if (!dialog || !table)
        return;
    // Copied: a line's run must not read a table that changed meanwhile.
    const std::vector<TalkTextList::Entry> entries = table->entries();
    std::size_t at = 0;
    while (at < entries.size() && entries[at].id != from)
        ++at;
    // The table is taken in file order: the first id above `to` ends the run.
    for (std::size_t shown = 0; at < entries.size() && entries[at].id <= to; ++at, ++shown) {
        const TalkTextList::Entry& entry = entries[at];
        const std::string file = portraitFile(*dialog, entry.second);
        if (shown % 2 == 0)
            dialog->setPortrait(file);
        else
            dialog->setRightPortrait(file);
        if (!showLine(world, *dialog, entry.text))
            return;
    }
}

void TalkOperations::say(LiveWorld& world, const std::string& text, std::int32_t portrait)
{
    PlayerOperations::clearTargetFightingState(world);
    const ScopeGuard input = pauseWorldInput(world);
    const std::shared_ptr<Dialog> dialog = talkDialog(world);
    if (!dialog)
        return;
    dialog->setPortrait(portraitFile(*dialog, portrait));
    showLine(world, *dialog, text);
}

void TalkOperations::displayMessage(LiveWorld& world, const std::string& text)
{
    world.showMessage(text);
}

std::string TalkOperations::formatSpeakerLine(LiveWorld& world, const std::string& speaker, const std::string& text)
{
    const std::string name = resolveSpeakerName(world, speaker);
    return name.empty() ? text : name + ": " + text;
}

std::string TalkOperations::resolveSpeakerName(LiveWorld& world, const std::string& speaker)
{
    std::string name = speaker;
    if (const Global* state = world.global())
        name = state->resolveNameToken(name);
    if (name == "#name") {
        const std::shared_ptr<Player>& player = world.player();
        if (player && !player->Name.empty())
            name = player->Name;
    }
    return name;
}
