// The fast interaction buttons of the touch controls: the list of the four
// nearest characters and objects, their captions, and the approach when a
// button is pressed and released.
#include "game/GameController.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "game/GameManager.h"
#include "game/controller/FastInteraction.h"
#include "game/controller/GameControllerInput.h"
#include "game/controller/touch/SkillsPanel.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/config/Config.h"
#include "platform/text/Utf8.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "ui/components/buttons/TextButton.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <utility>

namespace fast_interaction_detail {

// Candidates lie this many tile steps from the commanded character at most.
constexpr std::int32_t kRange = 3;
constexpr std::uint32_t kHostileColour = 0xFFFF0000u;
constexpr std::uint32_t kPlainColour = 0xFF000000u;
// The part of a button's width its caption may not use.
constexpr std::int64_t kCaptionMargin = 12;
constexpr const char* kEllipsis = "…";
constexpr const char* kDigitsOnlyName = "NPC";

// For such a character the right-hand script must be asked for explicitly, which is why list
// entries and press records carry the answer as rightOnly.
bool hasOnlyRightScript(const NPC& character)
{
    return character.ScriptFile.empty() && !character.ScriptFileRight.empty();
}

// Knows ASCII blanks only. The full-width space takes several bytes in UTF-8 and does not count,
// so a name left with one is not replaced by "NPC".
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A full-width digit U+FF10 to U+FF19 at `at`: EF BC 90 to EF BC 99.
bool isFullWidthDigitAt(const std::string& text, std::size_t at)
{
    // The bytes are compared as unsigned, because a plain char may be signed and 0xEF would then
    // be negative. The size test comes first, so a sequence cut off at the end of the text is not
    // read past.
    return at + 2 < text.size() && static_cast<unsigned char>(text[at]) == 0xEF
           && static_cast<unsigned char>(text[at + 1]) == 0xBC && static_cast<unsigned char>(text[at + 2]) >= 0x90
           && static_cast<unsigned char>(text[at + 2]) <= 0x99;
}

// The first `count` code points of the text, never cut inside a sequence.
std::string firstCodePoints(const std::string& text, std::int64_t count)
{
    std::size_t at = 0;
    std::int64_t taken = 0;
    // Stops at the lead byte of the first code point too many, so `at` is the length in bytes to
    // keep. For "ab…c" and a count of 3 it stops at byte 5, behind the three bytes of "…". A
    // shorter text runs to its end and is returned whole.
    for (; at < text.size(); ++at) {
        // Continuation bytes belong to the code point before them.
        if (utf8SequenceLength(static_cast<unsigned char>(text[at])) == 0)
            continue;
        if (taken == count)
            break;
        ++taken;
    }
    return text.substr(0, at);
}

}  // namespace fast_interaction_detail

namespace fiDetail = fast_interaction_detail;

// ---- Kinds and captions ----

std::int32_t fastInteractionKind(const NPC& character, const NPC& commanding)
{
    const bool rightOnly = fiDetail::hasOnlyRightScript(character);
    const bool hostile = character.Kind == NPCKind::Fighter && character.Relation == NPCRelation::Enemy;
    // During a fight with the setting off, an enemy's scripts decide: any left script gives an
    // attack button, a right-hand script alone gives a talk button, and no script gives none.
    // Characters that are not hostile take the normal rule below.
    if (!Config::settings().showEnemyButtonsInCombat && commanding.fighting && hostile) {
        if (!character.ScriptFile.empty())
            return FastInteractionEntry::kAttack;
        return character.ScriptFileRight.empty() ? FastInteractionEntry::kNone : FastInteractionEntry::kTalk;
    }
    if (rightOnly)
        return FastInteractionEntry::kTalk;
    // The same choice as a left click makes in applyInteractionRule, so button and click agree. A
    // fighter with the NonFighter relation can be attacked too, though it does not count as
    // hostile above.
    const bool fighter = character.Kind == NPCKind::Fighter
                         && (character.Relation == NPCRelation::Enemy || character.Relation == NPCRelation::NonFighter);
    return fighter ? FastInteractionEntry::kAttack : FastInteractionEntry::kTalk;
}

std::string fastInteractionCaption(const std::string& name, bool hideDigits)
{
    if (!hideDigits)
        return name;
    std::string kept;
    bool removed = false;
    // Going byte by byte is sound in UTF-8: neither an ASCII digit nor the lead byte 0xEF can
    // occur inside another character's sequence.
    for (std::size_t at = 0; at < name.size();) {
        if (name[at] >= '0' && name[at] <= '9') {
            removed = true;
            ++at;
        } else if (fiDetail::isFullWidthDigitAt(name, at)) {
            removed = true;
            at += 3;
        } else {
            kept.push_back(name[at++]);
        }
    }
    // "12 " leaves a single blank and becomes "NPC". Without a removed digit the name stays as it
    // is, so an empty or blank name is not replaced; all_of alone would be true for an empty
    // string.
    if (removed && std::all_of(kept.begin(), kept.end(), fiDetail::isBlank))
        return fiDetail::kDigitsOnlyName;
    return kept;
}

std::string shortenFastCaption(const std::string& caption, std::int64_t width, std::int64_t fontSize)
{
    if (fontSize <= 0)
        return caption;
    // A width of 100 at font size 20 gives 88 / 20 = 4, so a caption of six characters becomes
    // three and the ellipsis, four in all. A width of 40 gives 28 / 20 = 1, and a caption of two
    // or more becomes the ellipsis alone.
    const std::int64_t fits = (width - fiDetail::kCaptionMargin) / fontSize;
    const std::int64_t length = utf8Length(caption.c_str());
    if (fits > 1 && length > fits)
        return fiDetail::firstCodePoints(caption, fits - 1) + fiDetail::kEllipsis;
    // Also covers a button narrower than the margin, where the count is zero or negative. A
    // caption of one character is kept even then.
    if (fits <= 1 && length >= 2)
        return fiDetail::kEllipsis;
    return caption;
}

// ---- The list ----

void GameController::refreshFastInteractionList()
{
    GameManager* world = GameManager::getInstance();
    if (!world)
        return;
    // While a script runs the buttons are hidden, but the list itself is left as it was.
    if (world->isScriptRunning()) {
        for (std::int32_t n = 0; n < static_cast<std::int32_t>(touchFastButtonCount); ++n)
            setFastInteractionButton(n, false, {}, false);
        return;
    }
    // Rebuilt from nothing, since an entry's place in the list is also the index of its button.
    // Without a commanded character it stays empty and the call at the end hides all buttons.
    std::vector<FastInteractionEntry>& list = world->fastInteractionList;
    list.clear();
    const std::shared_ptr<NPC> commanding = world->player() ? world->player()->controlledNpcOrSelf() : nullptr;
    if (commanding) {
        const TileCoord origin = commanding->tile();
        // Objects go in before characters, and the stable sort below keeps that order for equal
        // distances: an object and a character both two steps away show the object first.
        if (const std::shared_ptr<ObjectManager>& objects = world->objectManager())
            for (const std::shared_ptr<Object>& object : objects->interactiveObjectsWithin(origin, fiDetail::kRange))
                list.push_back({object->tile(), FastInteractionEntry::kUse, object,
                                tileStepDistance(origin, object->tile()), object->hasOnlyRightScript()});
        if (const std::shared_ptr<NPCManager>& npcs = world->npcManager())
            for (const std::shared_ptr<NPC>& character : npcs->interactableNpcsNear(origin, fiDetail::kRange)) {
                const std::int32_t kind = fastInteractionKind(*character, *commanding);
                if (kind != FastInteractionEntry::kNone)
                    list.push_back({character->tile(), kind, character, tileStepDistance(origin, character->tile()),
                                    fiDetail::hasOnlyRightScript(*character)});
            }
        // Stability also keeps candidates at the same distance from changing places between
        // refreshes as long as they are found in the same order.
        std::stable_sort(list.begin(), list.end(), [](const FastInteractionEntry& a, const FastInteractionEntry& b) {
            return a.distance < b.distance;
        });
        // Must follow the sort, so that the farthest candidates are the ones cut off.
        if (list.size() > touchFastButtonCount)
            list.resize(touchFastButtonCount);
    }
    showFastInteractionButtons();
}

void GameController::showFastInteractionButtons()
{
    GameManager* world = GameManager::getInstance();
    if (!world)
        return;
    const std::vector<FastInteractionEntry>& list = world->fastInteractionList;
    const bool hideDigits = Config::settings().hideNpcQuickSelectDigits;
    const std::size_t shown = std::min(list.size(), touchFastButtonCount);
    for (std::size_t n = 0; n < shown; ++n) {
        const auto index = static_cast<std::int32_t>(n);
        // The list holds weak references, so a target may have gone since the refresh. Its button
        // is hidden but keeps its place, as moving the others up would break the match between
        // button and entry.
        const std::shared_ptr<GameElement> target = list[n].target.lock();
        if (!target) {
            setFastInteractionButton(index, false, {}, false);
        } else if (list[n].interactionKind == FastInteractionEntry::kUse) {
            const auto object = std::dynamic_pointer_cast<Object>(target);
            setFastInteractionButton(index, true, object ? object->ObjName : std::string(), false);
        } else {
            const auto character = std::dynamic_pointer_cast<NPC>(target);
            if (!character) {
                setFastInteractionButton(index, false, {}, false);
                continue;
            }
            // The hostile colour is for enemies alone: a NonFighter fighter has an attack button
            // in the plain colour.
            const bool hostile = character->Kind == NPCKind::Fighter && character->Relation == NPCRelation::Enemy;
            setFastInteractionButton(index, true, fastInteractionCaption(character->Name, hideDigits), hostile);
        }
    }
    // Buttons beyond the end of the list are cleared, or they would keep the captions of earlier
    // candidates.
    for (std::size_t n = shown; n < touchFastButtonCount; ++n)
        setFastInteractionButton(static_cast<std::int32_t>(n), false, {}, false);
}

void GameController::setFastInteractionButton(std::int32_t index, bool shown, const std::string& caption, bool hostile)
{
    if (!skillsPanel || index < 0 || static_cast<std::size_t>(index) >= touchFastButtonCount)
        return;
    const std::shared_ptr<TextButton>& button = skillsPanel->fastButtons[static_cast<std::size_t>(index)];
    if (!button)
        return;
    button->setColor(hostile ? fiDetail::kHostileColour : fiDetail::kPlainColour);
    // A button that takes no input is hidden even when asked to show. Its text is emptied along
    // with it.
    if (!shown || !button->inputEnabled) {
        button->visible = 0;
        button->setText({});
        return;
    }
    button->visible = 1;
    button->setText(shortenFastLabels ? shortenFastCaption(caption, button->w, button->fontSize()) : caption);
}

// ---- Pressing and releasing a button ----

void GameController::pressFastInteraction(std::int32_t index)
{
    // Records what the button stood for at the moment of the press, for clickFastInteraction to
    // use on release. The index must be that of an existing touch button and the skills panel must
    // exist, as both are used directly.
    FastInteractionPress& record = fastInteractionPresses[static_cast<std::size_t>(index)];
    // Cleared first, so that each early return below leaves an invalid record rather than that of
    // an earlier press.
    record = {};
    const std::shared_ptr<TextButton>& button = skillsPanel->fastButtons[static_cast<std::size_t>(index)];
    const std::int64_t pointer = button ? button->pressId : kNoPointer;
    record.byFinger = pointer != kMousePointer && pointer != kNoPointer;
    GameManager* world = GameManager::getInstance();
    if (!world || static_cast<std::size_t>(index) >= world->fastInteractionList.size())
        return;
    const FastInteractionEntry& entry = world->fastInteractionList[static_cast<std::size_t>(index)];
    if (entry.target.expired())
        return;
    // Copied out of the list because a refresh before the release may put another candidate at the
    // same index.
    record.target = entry.target;
    record.interactionKind = entry.interactionKind;
    record.rightOnly = entry.rightOnly;
    record.valid = true;
}

void GameController::clickFastInteraction(std::int32_t index)
{
    // Takes the record out and leaves an empty one, so one press serves for one click at most.
    const FastInteractionPress record = std::exchange(fastInteractionPresses[static_cast<std::size_t>(index)], {});
    GameManager* world = GameManager::getInstance();
    // The locked pointer keeps the target alive until the action that holds it has been queued.
    const std::shared_ptr<GameElement> target = record.target.lock();
    if (!record.valid || !target || !world || !world->player())
        return;
    const std::shared_ptr<Player>& player = world->player();
    const std::shared_ptr<NPC> commanding = player->controlledNpcOrSelf();
    if (!GameControllerInput::canMove(player) || !commanding)
        return;
    // The candidate as it stands now: it may have died, walked off or
    // changed its scripts since the press.
    const TileCoord origin = commanding->tile();
    if (const auto character = std::dynamic_pointer_cast<NPC>(target)) {
        const std::shared_ptr<NPCManager>& npcs = world->npcManager();
        if (!npcs)
            return;
        const NPCManager::NpcList near = npcs->interactableNpcsNear(origin, fiDetail::kRange);
        // The character must still be near, and both its kind and its script choice must be what
        // they were. If an enemy pressed as kAttack has since turned friendly, its kind is now
        // kTalk and the click does nothing.
        if (std::find(near.begin(), near.end(), character) == near.end()
            || fastInteractionKind(*character, *commanding) != record.interactionKind
            || fiDetail::hasOnlyRightScript(*character) != record.rightOnly)
            return;
    } else if (const auto object = std::dynamic_pointer_cast<Object>(target)) {
        const std::shared_ptr<ObjectManager>& objects = world->objectManager();
        if (!objects)
            return;
        // An object has just one kind, so its presence and its script choice are all there is to
        // compare.
        const std::vector<std::shared_ptr<Object>> near = objects->interactiveObjectsWithin(origin, fiDetail::kRange);
        if (std::find(near.begin(), near.end(), object) == near.end()
            || object->hasOnlyRightScript() != record.rightOnly)
            return;
    } else {
        return;
    }
    auto action = std::make_shared<NextAction>();
    // Runs only if running is both allowed and affordable for the player; otherwise walks.
    action->kind = !player->isRunDisabled() && player->canAffordRun() ? NPCActionKind::Run : NPCActionKind::Walk;
    // The button's kind is stored as the action's mode without conversion, so the values of kTalk,
    // kUse and kAttack must match the modes of NextAction.
    action->interactionMode = record.interactionKind;
    action->target = target;
    // The tile is read now, not at the press, as the target may have moved within range meanwhile.
    action->tile = target->tile();
    action->rightButton = record.rightOnly;
    queuePlayerAction(action, record.byFinger);
}
