#pragma once

#include "script/Script.h"

#include <span>
#include <string>
#include <vector>

// The index of the script commands: one table of registered name -> handler
// per command family (commands/), each file opening with its table. Every
// registered name, aliases and misspelled legacy names included, becomes
// the global of its lower-case form; Script::registerCommands walks the
// families in the order of commandFamilies(). Every handler goes through
// scriptCommand, worldCommand or plainCommand (script/CommandAdapter.h).

struct CommandEntry {
    const char* name;  // the registered name in its mixed-case form
    ScriptHandler handler;
};

// A family: the function that hands out its table.
using CommandFamily = std::span<const CommandEntry> (*)();

// Every family, in registration order.
std::span<const CommandFamily> commandFamilies();
// Every registered name in registration order (351, aliases included).
std::vector<std::string> registeredCommandNames();

// The families.
std::span<const CommandEntry> scriptRunCommands();  // Running scripts: printing to the log and running another script.
std::span<const CommandEntry> waitingCommands();  // Waiting, parallel and timer scripts.
std::span<const CommandEntry> variableCommands();  // Script variables and random numbers.
std::span<const CommandEntry> mediaCommands();  // Music, sound and video.
std::span<const CommandEntry> screenCommands();  // Screen, camera, colour and fades.
std::span<const CommandEntry> interfaceCommands();  // Weather, interface, input, notices and the countdown timer.
std::span<const CommandEntry> mapCommands();  // Maps, traps, saving and loading.
std::span<const CommandEntry> talkCommands();  // Talk and speech.
std::span<const CommandEntry> choiceCommands();  // Choices and their conditions.
std::span<const CommandEntry> windowCommands();  // Game windows and mini-games.
std::span<const CommandEntry> stealCommands();  // The steal window.
std::span<const CommandEntry> objectCommands();  // Objects on the map.
std::span<const CommandEntry> npcLifecycleCommands();  // Characters entering and leaving the map.
std::span<const CommandEntry> npcMotionCommands();  // Characters moving and acting.
std::span<const CommandEntry> npcActionProfileCommands();  // Characters acting by action profile.
std::span<const CommandEntry> npcAiCommands();  // Character AI and watching.
std::span<const CommandEntry> npcPropertyCommands();  // Character properties.
std::span<const CommandEntry> npcScriptCommands();  // Character scripts and magic lists.
std::span<const CommandEntry> entityFileCommands();  // Editing the saved character and object lists.
std::span<const CommandEntry> playerCommands();  // The player.
std::span<const CommandEntry> goodsCommands();  // Goods and money.
std::span<const CommandEntry> magicCommands();  // Magics.
std::span<const CommandEntry> memoShopCommands();  // Memo, shops, partners and snapshots.
std::span<const CommandEntry> stateQueryCommands();  // State queries.
