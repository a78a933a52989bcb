// The sample pack played end to end through the program's own entry, in
// this process on SDL's offscreen driver: runProgram with the sample
// collection, a user-data root of the test's own and the sample pack's id.
// Input is SDL events pushed at frame ends; targets are found in the
// element tree and the world, and clicks on the ground land on the drawn
// centre of a tile; each step waits a frame budget for its condition, and a
// failure names the step and leaves its last frame as a PNG in the test's
// output folder. Every run's log is read for files of the sample that the
// game asked for and did not find.
#include "PlayDriver.h"
#include "SavedRouting.h"

#include "Headless.h"
#include "SampleCollection.h"
#include "SampleGoods.h"
#include "SampleGoodsMenu.h"
#include "SampleMapLists.h"
#include "SampleMaps.h"
#include "SamplePlayerSave.h"
#include "SampleScripts.h"
#include "SampleSteal.h"
#include "SampleTalkDialog.h"
#include "SampleToolTip.h"
#include "TempDir.h"

#include "../../resources/ResourceManagerTestAccess.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "game/GameManager.h"
#include "game/ProgramEntry.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/choose/ChooseMenu.h"
#include "ui/components/buttons/ChooseTextButton.h"
#include "menus/dialogs/talk/Dialog.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "npc/core/NPC.h"
#include "platform/config/Config.h"
#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "resources/ResourceManager.h"
#include "script/api/ScriptVariables.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"
#include "ui/element/Element.h"
#include "ui/element/ElementState.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/weather/Weather.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace SamplePlayTests {
namespace {

using PlayTest::PlayDriver;
using PlayTest::PlayStep;

// Frames a step may wait. Walking and map changes run on the game's clock,
// the rest takes a few frames.
constexpr int kShortWait = 240;
constexpr int kWalkWait = 1800;
// Frames between two clicks on the talk, and between two casts at the enemy.
constexpr int kPageInterval = 12;
constexpr int kCastInterval = 90;

constexpr TileCoord kStart{SampleGen::kSampleStartColumn, SampleGen::kSampleStartRow};
// The grass tile the player walks to, and the one beside the trap on the way.
constexpr TileCoord kOpenGround{11, 27};
constexpr TileCoord kBesideTrap{8, 26};
constexpr TileCoord kGardenTrap{SampleGen::kSampleGardenTrapColumn, SampleGen::kSampleGardenTrapRow};
// Grass tiles above the player that nothing covers.
constexpr std::array<TileCoord, 3> kBareGrass{{{14, 23}, {16, 22}, {13, 24}}};
// The garden's grass shades, by (column + 3 row) % 4.
constexpr std::array<std::uint32_t, 4> kGrassShades{0x3C7A2Cu, 0x44862Fu, 0x4E8F36u, 0x38702Au};

GameManager* world()
{
    return GameManager::getInstance();
}

bool nearColour(std::uint32_t actual, std::uint32_t expected, int tolerance = 3)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFFu);
        const int e = static_cast<int>((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > tolerance)
            return false;
    }
    return true;
}

// The screen point where the tile is drawn (its anchor) with the camera as it stands.
PointI tileOnScreen(TileCoord tile)
{
    GameManager* game = world();
    if (!game || !game->camera())
        return {-1, -1};
    int width = 0;
    int height = 0;
    Engine::getInstance().getLogicalSize(width, height);
    const PointF pixel =
        tileToPixelOffset(tile, game->camera()->tile(), {width / 2, height / 2}, game->camera()->offset());
    return {static_cast<int>(std::lround(pixel.x)), static_cast<int>(std::lround(pixel.y))};
}

// The centre of the tile's ground picture as the map draws it: its frame
// placed at the tile's anchor minus the frame's draw offset. A player
// clicks there to walk onto the tile.
PointI tileCentreOnScreen(TileCoord tile)
{
    const PointI anchor = tileOnScreen(tile);
    GameManager* game = world();
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    const Image frame = game && game->map() ? game->map()->tileFrame(0, tile, offsetX, offsetY) : Image{};
    int frameWidth = 0;
    int frameHeight = 0;
    if (!frame || !Engine::getInstance().getImageSize(frame, frameWidth, frameHeight))
        return {-1, -1};
    return {anchor.x - offsetX + frameWidth / 2, anchor.y - offsetY + frameHeight / 2};
}

// The centre of a character's element, where its figure is drawn.
PointI characterOnScreen(const NPC& character)
{
    return {character.x + character.w / 2, character.y + character.h / 2};
}

// A sample text as the game shows it: "#name" replaced by the player's name.
std::string withPlayerName(std::string text)
{
    const std::string token = "#name";
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
        text.replace(at, token.size(), SampleGen::kSamplePlayerName);
    return text;
}

std::shared_ptr<NPC> characterNamed(const std::string& name)
{
    GameManager* game = world();
    if (!game || !game->npcManager())
        return nullptr;
    const auto found = game->npcManager()->findNpcsByName(name);
    return found.empty() ? nullptr : found.front();
}

std::int32_t variable(const char* name)
{
    GameManager* game = world();
    return game ? ScriptVariables::getVar(*game, name) : -1;
}

// The world stands still for input: a map, the screen lit, no script and
// no loading under way, the player not walking.
bool worldAtRest()
{
    GameManager* game = world();
    return game && game->map() && game->map()->hasMap() && game->weather() && game->weather()->fadeLevel == 255 &&
           !game->isScriptInProgress() && !game->exclusiveLoadingActive().load() && game->player();
}

bool playerAt(TileCoord tile)
{
    const GameManager* game = world();
    return game && game->player() && game->player()->tile() == tile;
}

// The menus of the running world.
MenuController* menus()
{
    GameManager* game = world();
    return game ? game->menuController().get() : nullptr;
}

struct WorldLists {
    std::string map;
    std::string npcList;
    std::string objectList;
};

bool worldHolds(const WorldLists& lists)
{
    const GameManager* game = world();
    return game && game->global() && game->global()->mapName == lists.map &&
           game->global()->npcListFile == lists.npcList && game->global()->objectListFile == lists.objectList;
}

// What a save keeps and a load must bring back, with the colours of a few
// grass tiles that nothing animates.
struct WorldPicture {
    std::string map;
    std::string npcList;
    std::string objectList;
    TileCoord player{};
    std::int32_t grottoFound = -1;
    std::vector<std::string> characters;
    std::vector<std::string> objects;
    std::vector<std::uint32_t> stillPixels;

    bool operator==(const WorldPicture&) const = default;
};

WorldPicture pictureOfWorld(const PlayTest::PlayFrame& frame)
{
    WorldPicture picture;
    GameManager* game = world();
    if (!game || !game->global() || !game->player())
        return picture;
    picture.map = game->global()->mapName;
    picture.npcList = game->global()->npcListFile;
    picture.objectList = game->global()->objectListFile;
    picture.player = game->player()->tile();
    picture.grottoFound = variable(SampleGen::kSampleGrottoFoundVariable);
    for (const auto& character : game->npcManager()->npcs())
        picture.characters.push_back(character->Name + "@" + std::to_string(character->tile().x) + "," +
                                     std::to_string(character->tile().y));
    for (const auto& object : game->objectManager()->objects())
        picture.objects.push_back(object->ObjName + "@" + std::to_string(object->tile().x) + "," +
                                  std::to_string(object->tile().y));
    std::sort(picture.characters.begin(), picture.characters.end());
    std::sort(picture.objects.begin(), picture.objects.end());
    for (const TileCoord tile : kBareGrass) {
        const PointI at = tileCentreOnScreen(tile);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                picture.stillPixels.push_back(frame.rgb(at.x + dx, at.y + dy));
    }
    return picture;
}

std::string describe(const WorldPicture& picture)
{
    std::string text = picture.map + " " + picture.npcList + " " + picture.objectList + " player " +
                       std::to_string(picture.player.x) + "," + std::to_string(picture.player.y) + " grotto " +
                       std::to_string(picture.grottoFound) + " characters";
    for (const std::string& name : picture.characters)
        text += " " + name;
    text += " objects";
    for (const std::string& name : picture.objects)
        text += " " + name;
    return text;
}

// The file below `root` whose path ends with `tail` (generic separators); empty when none.
std::filesystem::path findBelow(const std::filesystem::path& root, const std::string& tail)
{
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        const std::string path = it->path().generic_string();
        if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
            return it->path();
    }
    return {};
}

std::string readWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ASCII letters lowered, as the file layer compares names.
std::string lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The files of the sample pack that the run asked for and did not find.
// A search's tries do not count: a file is missing only when the pack holds
// no file of the same name stem anywhere (a sound found under another
// extension, a script found in a later script folder, are found).
std::vector<std::string> missingSampleFiles(const std::string& log)
{
    const std::filesystem::path pack = TestSupport::sampleAssetsRoot() / SampleGen::kSamplePackFolder;
    const std::string packPrefix = pack.generic_string() + "/";
    std::vector<std::string> stems;
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(pack, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_regular_file(ignored))
            stems.push_back(lowered(it->path().stem().string()));
    const std::string marker = "Can not open file(rb) ";
    std::vector<std::string> missing;
    for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const std::size_t start = at + marker.size();
        std::string path = log.substr(start, log.find('\n', start) - start);
        std::replace(path.begin(), path.end(), '\\', '/');
        if (path.rfind(packPrefix, 0) != 0)
            continue;  // not the pack's (the engine's optional start logo)
        const std::string stem = lowered(std::filesystem::path(path).stem().string());
        if (std::find(stems.begin(), stems.end(), stem) == stems.end())
            missing.push_back(path.substr(packPrefix.size()));
    }
    return missing;
}

// A PNG's width and height from its header; (0, 0) when it is none.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& bytes)
{
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    const auto word = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

class SamplePlayTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = SavedRouting();
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        setPreferencePathProviderForTesting([this] { return (dir / "prefs").string(); });
        forgetUserDataRootForTesting();
        Config::settings() = ConfigSettings{};
        // A small window keeps every frame's read-back cheap.
        dir.writeFile("user/save/config.ini", "[game]\nwindowwidth=640\nwindowheight=480\n");
    }
    void TearDown() override
    {
        Engine::setFrameEndHookForTesting({});
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        saved_.restore();
        forgetUserDataRootForTesting();
        setPreferencePathProviderForTesting({});
        Config::settings() = ConfigSettings{};
        Element::resetGlobals();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }

    // runProgram as main calls it; the driver's steps run meanwhile.
    std::int32_t play(PlayDriver& driver)
    {
        const std::string assets = TestSupport::sampleAssetsRoot().string();
        const std::string user = (dir / "user").string();
        const std::vector<const char*> arguments = {"veskara",          "--assets",
                                                    assets.c_str(),     "--user-data-root",
                                                    user.c_str(),       "--resource-id",
                                                    SampleGen::kSamplePackId};
        testing::internal::CaptureStderr();
        driver.install();
        const std::int32_t status = runProgram(static_cast<int>(arguments.size()), arguments.data());
        driver.uninstall();
        log = testing::internal::GetCapturedStderr();
        return status;
    }

    // ---- The steps ----

    void addTitleToMap(PlayDriver& driver)
    {
        driver.add({"the title appears", {},
                    [] {
                        Element* title = PlayTest::findElement("Title");
                        return title && Element::isTopOfRunStack(title) &&
                               PlayTest::findElementBelow(*title, "initBtn") != nullptr;
                    },
                    kWalkWait});
        driver.add({"a click on new game starts the garden",
                    [] {
                        Element* title = PlayTest::findElement("Title");
                        if (Element* button = title ? PlayTest::findElementBelow(*title, "initBtn") : nullptr)
                            PlayTest::clickOn(*button);
                    },
                    [] {
                        return worldAtRest() &&
                               worldHolds({SampleGen::kSampleMapName, SampleGen::kSampleGardenNpcList,
                                           SampleGen::kSampleGardenObjectList}) &&
                               playerAt(kStart);
                    },
                    kWalkWait});
        driver.add({"the map and the player are drawn", {},
                    [&driver] {
                        const PlayTest::PlayFrame& frame = driver.lastFrame();
                        for (const TileCoord tile : kBareGrass) {
                            const PointI at = tileCentreOnScreen(tile);
                            const std::uint32_t shade =
                                kGrassShades[static_cast<std::size_t>((tile.x + 3 * tile.y) % 4)];
                            if (!nearColour(frame.rgb(at.x, at.y), shade))
                                return false;
                        }
                        // The player's figure stands on its tile's centre and
                        // covers the grass above it.
                        const PointI feet = tileCentreOnScreen(world()->player()->tile());
                        int figure = 0;
                        for (int y = feet.y - 48; y <= feet.y; ++y)
                            for (int x = feet.x - 12; x <= feet.x + 12; ++x) {
                                bool grass = false;
                                for (const std::uint32_t shade : kGrassShades)
                                    grass = grass || nearColour(frame.rgb(x, y), shade);
                                figure += grass ? 0 : 1;
                            }
                        return figure > 40;
                    },
                    kShortWait});
    }

    void addFight(PlayDriver& driver)
    {
        driver.add({"the enemy stands in the garden", {},
                    [this] {
                        enemy = characterNamed(SampleGen::kSampleEnemyName);
                        if (!enemy)
                            return false;
                        enemyLifeBefore = enemy->Life;
                        experienceBefore = world()->player()->Exp;
                        levelBefore = world()->player()->Level;
                        return worldAtRest();
                    },
                    kShortWait});
        // The enemy comes for the player: the pointer goes to its tile and the
        // key of the bar's first magic casts there, again while the enemy lives.
        driver.add({"the player's magic kills the enemy", {},
                    [this] {
                        enemyLifeLowest = std::min(enemyLifeLowest, enemy->Life);
                        const Player& player = *world()->player();
                        // The reward: the level product plus the enemy's bonus, at the
                        // default experience multiplier of two.
                        const std::int32_t reward =
                            2 * (player.Level * SampleGen::kSampleEnemyLevel + SampleGen::kSampleEnemyExpBonus);
                        const bool dead = enemy->Life <= 0 && (enemy->isInDeathAction() || enemy->isHidden());
                        if (dead && player.Level == levelBefore && player.Exp == experienceBefore + reward)
                            return true;
                        if (enemy->Life > 0 && framesSinceCast++ % kCastInterval == 0) {
                            ++casts;
                            const PointI at = tileCentreOnScreen(enemy->tile());
                            PlayTest::pointAt(at.x, at.y);
                            PlayTest::pressKey(SDL_SCANCODE_A);
                        }
                        return false;
                    },
                    kWalkWait});
        // What the player saw: the fire ball's flight, its hit and the burst
        // it left have pictures.
        driver.add({"the fire ball is drawn in flight, at its hit and its burst", {},
                    [&driver] {
                        const MagicManager* magics = world()->magicManager();
                        const std::shared_ptr<Magic> fireball = magics ? magics->currentMagicDefinition() : nullptr;
                        if (!fireball || !fireball->sprites.flying || !fireball->sprites.vanish ||
                            !fireball->explodeMagic || !fireball->explodeMagic->sprites.flying)
                            driver.fail("the cast magic lacks a picture");
                        return true;
                    },
                    kShortWait});
        // An elite enemy always leaves a generic pickup, a picture on its tile.
        driver.add({"the enemy leaves a pickup on its tile", {},
                    [this] {
                        for (const auto& object : world()->objectManager()->objects())
                            if (object && object->Kind == ObjectKind::Drop && object->tile() == enemy->tile() &&
                                object->image)
                                return true;
                        return false;
                    },
                    kShortWait});
    }

    void addTalkAndTrade(PlayDriver& driver)
    {
        driver.add({"a click on the talker opens the talk dialog",
                    [] {
                        if (const auto talker = characterNamed(SampleGen::kSampleShopkeeperName)) {
                            const PointI at = characterOnScreen(*talker);
                            PlayTest::clickAt(at.x, at.y);
                        }
                    },
                    [&driver] {
                        MenuController* menu = menus();
                        const Dialog* dialog = menu ? menu->dialog.get() : nullptr;
                        if (!dialog || !dialog->running || !dialog->visible ||
                            dialog->text != withPlayerName(SampleGen::kSampleGreetingTalkLines[0]))
                            return false;
                        // The line is drawn in glyphs: the text label holds
                        // pixels of the text's colour (the font has the line's
                        // characters; a missing glyph draws nothing or a box).
                        Element* label = PlayTest::findElementBelow(*menus()->dialog, "label");
                        if (!label)
                            return false;
                        int lettering = 0;
                        const PlayTest::PlayFrame& frame = driver.lastFrame();
                        for (int y = label->y; y < label->y + label->h; ++y)
                            for (int x = label->x; x < label->x + label->w; ++x)
                                lettering += nearColour(frame.rgb(x, y), SampleGen::kSampleDialogTextColour, 24) ? 1 : 0;
                        return lettering > 100;
                    },
                    kWalkWait});
        // A press first shows the whole line, the next one turns the page.
        driver.add({"key presses page the talk", {},
                    [this] {
                        return pageUntil([] { return menus()->dialog->text == SampleGen::kSampleGreetingTalkLines[1]; },
                                         [] { PlayTest::pressKey(SDL_SCANCODE_SPACE); });
                    },
                    kShortWait});
        driver.add({"the talk reaches the herb question", {},
                    [this] { return pageUntil([] { return menus()->chooseMenu->isOpen(); }); }, kShortWait});
        driver.add({"choosing yes sets the variable and opens the shop", [] { chooseOption(0); },
                    [this] {
                        return variable(SampleGen::kSampleHerbVariable) == 0 && pageUntil([] {
                                   const Element* shop = PlayTest::findElement("BuySellMenu");
                                   return shop && shop->running && Element::isTopOfRunStack(shop);
                               });
                    },
                    kShortWait});
        driver.add({"the shop sells a herb",
                    [this] {
                        moneyBefore = world()->player()->Money;
                        const GoodsSlot* herb = world()->goodsManager()->findSlotByFile(herbFile());
                        herbsBefore = herb ? herb->count : 0;
                        Element* shop = PlayTest::findElement("BuySellMenu");
                        if (Element* offer = shop ? PlayTest::findElementBelow(*shop, "item1") : nullptr)
                            PlayTest::clickOn(*offer, SDL_BUTTON_RIGHT);
                    },
                    [this, &driver] {
                        const GoodsSlot* herb = world()->goodsManager()->findSlotByFile(herbFile());
                        const Element* goods = PlayTest::findElement("GoodsMenu");
                        if (!herb || herb->count != herbsBefore + 1 || !herb->goods || !goods ||
                            !PlayTest::isShown(*goods))
                            return false;
                        // The price at the shop's rate, taken once.
                        const std::int32_t price = herb->goods->buyPrice(menus()->buySellMenu->buyPercent);
                        if (world()->player()->Money == moneyBefore)
                            return false;
                        if (price <= 0 || world()->player()->Money != moneyBefore - price) {
                            driver.fail("paid " + std::to_string(moneyBefore - world()->player()->Money) +
                                        " for a herb of price " + std::to_string(price));
                            return false;
                        }
                        return goodsWindowListsHerb(driver.lastFrame(), *herb);
                    },
                    kShortWait});
        driver.add({"leaving the shop goes on with the talk",
                    [] {
                        Element* shop = PlayTest::findElement("BuySellMenu");
                        if (Element* close = shop ? PlayTest::findElementBelow(*shop, "closeBtn") : nullptr)
                            PlayTest::clickOn(*close);
                    },
                    [] { return menus()->chooseMenu->isOpen(); }, kShortWait});
        driver.add({"the last answer ends the talk", [] { chooseOption(1); },
                    [this] {
                        return variable(SampleGen::kSampleTopicVariable) == 1 &&
                               variable(SampleGen::kSampleTalkGiftVariable) == 1 && worldAtRest() &&
                               !menus()->dialog->visible;
                    },
                    kShortWait});
    }

    // A click on the drawn centre of each tile walks the player to exactly
    // that tile. `viaOpenGround` false goes straight for the cellar steps.
    void addWalkAndTrap(PlayDriver& driver, bool viaOpenGround = true)
    {
        const auto walkTo = [](TileCoord tile) {
            return [tile] {
                const PointI at = tileCentreOnScreen(tile);
                PlayTest::clickAt(at.x, at.y);
            };
        };
        if (viaOpenGround)
            driver.add({"a click on open ground walks the player there", walkTo(kOpenGround),
                        [] { return worldAtRest() && playerAt(kOpenGround); }, kWalkWait});
        driver.add({"the player walks toward the cellar steps", walkTo(kBesideTrap),
                    [] { return worldAtRest() && playerAt(kBesideTrap); }, kWalkWait});
        driver.add({"the trap leads into the grotto", walkTo(kGardenTrap),
                    [] {
                        return worldAtRest() &&
                               worldHolds({SampleGen::kSampleGrottoMapName, SampleGen::kSampleGrottoNpcList,
                                           SampleGen::kSampleGrottoObjectList}) &&
                               characterNamed(SampleGen::kSampleThiefTarget) && !characterNamed(SampleGen::kSampleShopkeeperName) &&
                               variable(SampleGen::kSampleGrottoFoundVariable) == 1;
                    },
                    kWalkWait});
    }

    // The window's close button ends the run; a yes box, when one asks, is answered yes.
    void addClose(PlayDriver& driver)
    {
        driver.add({"closing the window ends the run", [] { PlayTest::requestWindowClose(); },
                    [] {
                        Element* box = PlayTest::findElement("yesnoMenu");
                        if (Element* yes = box ? PlayTest::findElementBelow(*box, "yes") : nullptr)
                            PlayTest::clickOn(*yes);
                        return false;
                    },
                    kShortWait});
    }

    // The system menu by its key, its save and load page, slot 1 (the
    // page's first entry, selected as it opens), save. The page carries the
    // name its menu file gives it, "saveload".
    void addSaveToSlotOne(PlayDriver& driver)
    {
        driver.add({"the system menu opens by its key", [] { PlayTest::pressKey(SDL_SCANCODE_ESCAPE); },
                    [] {
                        Element* system = PlayTest::findElement("System");
                        return system && Element::isTopOfRunStack(system);
                    },
                    kShortWait});
        driver.add({"its save page opens", [] { clickNamed("System", "saveloadBtn"); },
                    [] {
                        Element* page = PlayTest::findElement("saveload");
                        return page && Element::isTopOfRunStack(page) &&
                               PlayTest::findElementBelow(*page, "saveBtn") != nullptr;
                    },
                    kShortWait});
        driver.add({"saving into slot 1", [] { clickNamed("saveload", "saveBtn"); },
                    [this, &driver] {
                        if (PlayTest::findElement("System") || !worldAtRest())
                            return false;
                        saved = pictureOfWorld(driver.lastFrame());
                        return true;
                    },
                    kWalkWait});
    }

    // The system menu's load page loads slot 1 again.
    void addLoadSlotOne(PlayDriver& driver)
    {
        driver.add({"the system menu opens for the load", [] { PlayTest::pressKey(SDL_SCANCODE_ESCAPE); },
                    [] {
                        Element* system = PlayTest::findElement("System");
                        return system && Element::isTopOfRunStack(system);
                    },
                    kShortWait});
        driver.add({"its load page opens", [] { clickNamed("System", "saveloadBtn"); },
                    [] {
                        Element* page = PlayTest::findElement("saveload");
                        return page && Element::isTopOfRunStack(page);
                    },
                    kShortWait});
        driver.add({"loading slot 1 brings the saved world back", [] { clickNamed("saveload", "loadBtn"); },
                    [this, &driver] {
                        if (PlayTest::findElement("System") || !worldAtRest() || !playerAt(saved.player))
                            return false;
                        loaded = pictureOfWorld(driver.lastFrame());
                        return loaded == saved;
                    },
                    kWalkWait});
    }

    // The title's load page loads slot 1 in a new run.
    void addLoadFromTitle(PlayDriver& driver)
    {
        driver.add({"the title appears again", {},
                    [] {
                        Element* title = PlayTest::findElement("Title");
                        return title && Element::isTopOfRunStack(title) &&
                               PlayTest::findElementBelow(*title, "loadBtn") != nullptr;
                    },
                    kWalkWait});
        driver.add({"the title's load page opens", [] { clickNamed("Title", "loadBtn"); },
                    [] {
                        Element* page = PlayTest::findElement("saveload");
                        return page && Element::isTopOfRunStack(page);
                    },
                    kShortWait});
        driver.add({"loading slot 1 from the title reaches the saved world", [] { clickNamed("saveload", "loadBtn"); },
                    [this, &driver] {
                        if (!worldAtRest() || !playerAt(saved.player))
                            return false;
                        loaded = pictureOfWorld(driver.lastFrame());
                        return loaded == saved;
                    },
                    kWalkWait});
    }

    static void clickNamed(const char* window, const char* button)
    {
        Element* owner = PlayTest::findElement(window);
        if (Element* target = owner ? PlayTest::findElementBelow(*owner, button) : nullptr)
            PlayTest::clickOn(*target);
    }

    // Pages the talk with a key press whenever a new line shows, until
    // `reached` holds.
    template <typename Reached>
    bool pageUntil(Reached reached)
    {
        return pageUntil(reached, [] { PlayTest::clickOn(*menus()->dialog); });
    }
    template <typename Reached, typename Press>
    bool pageUntil(Reached reached, Press press)
    {
        if (reached())
            return true;
        const Dialog* dialog = menus() ? menus()->dialog.get() : nullptr;
        // A line may take more than one page: a click every few frames.
        if (dialog && dialog->running && framesSincePage++ % kPageInterval == 0)
            press();
        return false;
    }

    // A click on the option button at `place` of the open question.
    static void chooseOption(std::size_t place)
    {
        const std::shared_ptr<ChooseMenu>& chooser = menus()->chooseMenu;
        if (chooser && place < chooser->optionButtons.size() && chooser->optionButtons[place])
            PlayTest::clickOn(*chooser->optionButtons[place]);
    }

    static std::string herbFile()
    {
        const std::string path = SampleGen::kSampleConsumable;
        return path.substr(path.rfind('/') + 1);
    }

    // The goods window shows the herb: the cell of its bag slot holds the
    // herb's picture (its icon, or its image where the pack has one) and its
    // count, and the money line the money left.
    static bool goodsWindowListsHerb(const PlayTest::PlayFrame& frame, const GoodsSlot& herb)
    {
        const std::shared_ptr<GoodsMenu>& goods = menus()->goodsMenu;
        if (!goods || !goods->moneyLabel || goods->moneyLabel->text != std::to_string(world()->player()->Money))
            return false;
        const std::vector<GoodsSlot>& slots = world()->goodsManager()->slots();
        const auto slot = static_cast<std::int32_t>(&herb - slots.data());
        for (std::size_t cell = 0; cell < goods->items.size(); ++cell) {
            const std::shared_ptr<Item>& item = goods->items[cell];
            if (!item || !PlayTest::isShown(*item) || goods->slotIndexOfCell(static_cast<std::int32_t>(cell)) != slot)
                continue;
            int icon = 0;
            for (int y = item->y; y < item->y + item->h; ++y)
                for (int x = item->x; x < item->x + item->w; ++x)
                    icon += nearColour(frame.rgb(x, y), SampleGen::kSampleHerbIconColour, 8) ||
                                    nearColour(frame.rgb(x, y), SampleGen::kSampleHerbPictureColour, 8)
                                ? 1
                                : 0;
            return icon >= 10 && item->text == std::to_string(herb.count);
        }
        return false;
    }

    TestSupport::TempDir dir;
    std::string log;

    std::shared_ptr<NPC> enemy;
    std::int32_t enemyLifeBefore = 0;
    std::int32_t enemyLifeLowest = 1 << 30;
    std::int32_t experienceBefore = 0;
    std::int32_t levelBefore = 0;
    std::int32_t moneyBefore = 0;
    std::int32_t herbsBefore = 0;
    std::string pagedLine;
    int framesSinceCast = 0;
    int framesSincePage = 0;
    int casts = 0;
    WorldPicture saved;
    WorldPicture loaded;

private:
    SavedRouting saved_;
};

TEST_F(SamplePlayTest, TitleNewGameTalkTradeWalkAndTrapToTheGrotto)
{
    PlayDriver driver(PlayTest::testOutputFolder(), "SamplePlayTest");
    addTitleToMap(driver);
    addTalkAndTrade(driver);
    addWalkAndTrap(driver);
    addClose(driver);

    const std::int32_t status = play(driver);

    ASSERT_EQ(driver.failure(), "") << log;
    // Only the close may be left: without a yes box the window closes at once.
    const std::vector<std::string> left = driver.remainingSteps();
    EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"closing the window ends the run"});
    EXPECT_EQ(status, 2) << log;
    EXPECT_EQ(missingSampleFiles(log), std::vector<std::string>{}) << log;
    // The log's road: the title, then the sample's new-game script.
    const std::size_t title = log.find("Begin Game Title");
    ASSERT_NE(title, std::string::npos) << log;
    EXPECT_NE(log.find("run script: script\\common\\newgame.lua", title), std::string::npos) << log;
}

TEST_F(SamplePlayTest, TheEnemyDiesOfThePlayersMagic)
{
    PlayDriver driver(PlayTest::testOutputFolder(), "SamplePlayFight");
    addTitleToMap(driver);
    addFight(driver);
    addClose(driver);
    const std::int32_t status = play(driver);
    ASSERT_EQ(driver.failure(), "") << "casts: " << casts << "\n" << log;
    EXPECT_EQ(status, 2) << log;
    EXPECT_LT(enemyLifeLowest, enemyLifeBefore) << "the enemy lost life before it died";
    EXPECT_EQ(missingSampleFiles(log), std::vector<std::string>{}) << log;
}

TEST_F(SamplePlayTest, SaveToSlotOneLoadItBackAndAgainInTheNextRun)
{
    PlayDriver first(PlayTest::testOutputFolder(), "SamplePlaySaveLoad");
    addTitleToMap(first);
    addSaveToSlotOne(first);
    addWalkAndTrap(first, false);
    addLoadSlotOne(first);
    addClose(first);
    const std::int32_t firstStatus = play(first);
    ASSERT_EQ(first.failure(), "") << "saved: " << describe(saved) << "\nloaded: " << describe(loaded) << "\n"
                                   << log;
    EXPECT_EQ(firstStatus, 2) << log;
    EXPECT_EQ(missingSampleFiles(log), std::vector<std::string>{}) << log;
    EXPECT_EQ(saved.map, SampleGen::kSampleMapName);
    EXPECT_EQ(saved.grottoFound, 0);

    // Slot 1 holds the current save, stamped by this program for the pack's version.
    const std::filesystem::path gameIni = findBelow(dir / "user", "rpg1/game.ini");
    ASSERT_FALSE(gameIni.empty());
    // Keys are written in lower case; the game reads them in any case.
    const std::string state = readWhole(gameIni);
    for (const std::string& key : std::vector<std::string>{"engineversion=1.2.7", "minimumreaderversion=1.2.0", "resourceversion=1.0.0",
                                  std::string("map=") + SampleGen::kSampleMapName,
                                  std::string("npc=") + SampleGen::kSampleGardenNpcList,
                                  std::string("obj=") + SampleGen::kSampleGardenObjectList})
        EXPECT_NE(state.find(key), std::string::npos) << key << "\n" << state;
    const std::filesystem::path slot = gameIni.parent_path();
    for (const char* file : {"player0.ini", "variable.ini", SampleGen::kSampleGardenNpcList,
                             SampleGen::kSampleGardenObjectList})
        EXPECT_TRUE(std::filesystem::exists(slot / file)) << file;
    const std::filesystem::path shot = findBelow(dir / "user", "shot/rpg1.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(pngSize(readWhole(shot)), (std::pair<std::uint32_t, std::uint32_t>{260, 200}));

    // The next run on the same user data loads slot 1 from the title.
    ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
    forgetUserDataRootForTesting();
    Config::settings() = ConfigSettings{};
    loaded = {};
    PlayDriver second(PlayTest::testOutputFolder(), "SamplePlayNextRun");
    addLoadFromTitle(second);
    addClose(second);
    const std::int32_t secondStatus = play(second);
    ASSERT_EQ(second.failure(), "") << "saved: " << describe(saved) << "\nloaded: " << describe(loaded) << "\n"
                                    << log;
    EXPECT_EQ(secondStatus, 2) << log;
    EXPECT_EQ(missingSampleFiles(log), std::vector<std::string>{}) << log;
}

}  // namespace
}  // namespace SamplePlayTests
