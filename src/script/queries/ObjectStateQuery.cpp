/*
 * Answers a script's question about a world object as one 32-bit integer stored through the shared
 * query flow. A call first picks the object, by name or as the one whose script is running, and
 * records whether the object manager still lists it. The key is then normalised and looked up in
 * two constant tables, first the rows that can answer without an object, then the rows that read
 * its fields. An unknown key, or an object key with no object, answers 0. The key listing walks
 * the same two tables, so it cannot drift from what the lookup accepts.
 */
#include "script/queries/ObjectStateQuery.h"

#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "script/queries/StateQueries.h"
#include "script/queries/StateQueryFlow.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"

#include <array>
#include <memory>
#include <span>

namespace {

// The object a GetObjState call asks about, if any, and whether the
// object manager still lists it.
struct ObjectTarget {
    // Borrowed from the shared pointer that getObjState holds, so it must not outlive that call.
    // Null when no object was found.
    Object* object = nullptr;
    // Can be true only with both an object and a manager; an object that was removed but is still
    // held has this false and object set.
    bool listed = false;
    bool hasManager = false;
};

// Script answers are integers, so each condition becomes exactly 1 or 0.
std::int32_t objectFlag(bool on) { return on ? 1 : 0; }

// 64-bit counters answer their low 32 bits.
std::int32_t objectLow32(std::uint64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }
// Goes through the unsigned overload so both signs keep their low bits: -1 stays -1, and
// 4294967297 (2 to the 32nd plus 1) answers 1.
std::int32_t objectLow32(std::int64_t value) { return objectLow32(static_cast<std::uint64_t>(value)); }

bool isKind(const Object& o, std::int32_t a, std::int32_t b) { return o.Kind == a || o.Kind == b; }

// One key with its aliases.
template <typename Target>
struct AliasedKeyRow {
    // Unused places stay empty views: a row with one name leaves two of them, which findRow and
    // appendKeys must skip. A fourth alias needs a larger array here.
    std::array<std::string_view, 3> keys;
    // A plain function pointer, which lets the tables be constexpr; a row's lambda therefore
    // cannot capture anything.
    std::int32_t (*value)(Target& target);
};

// The rows compared first, which answer also without an object.
constexpr AliasedKeyRow<const ObjectTarget> kTargetKeyRows[] = {
    {{"exists"}, [](const ObjectTarget& t) { return objectFlag(t.object && t.listed); }},
    {{"filename", "hasfilename"}, [](const ObjectTarget& t) { return objectFlag(t.object && !t.object->ObjFile.empty()); }},
    {{"isremoved"}, [](const ObjectTarget& t) { return objectFlag(!t.object || !t.hasManager || !t.listed); }},
};

// The rows that read the object; each answers 0 when there is none.
constexpr AliasedKeyRow<Object> kObjectKeyRows[] = {
    {{"kind"}, [](Object& o) -> std::int32_t { return o.Kind; }},
    {{"type", "objecttype"}, [](Object& o) -> std::int32_t { return o.Type; }},
    {{"hasobjfilemovie", "hasobjectfilemovie"}, [](Object& o) -> std::int32_t { return objectFlag(!o.ObjFileMovie.empty()); }},
    {{"hasobjanimationresource", "hasobjectanimationresource"}, [](Object& o) -> std::int32_t { return objectFlag(!o.animationName.empty()); }},
    {{"objanimationloaded", "objectanimationloaded"}, [](Object& o) -> std::int32_t { return objectFlag(o.animation != nullptr); }},
    {{"isobjanimationplaying", "isobjectanimationplaying"}, [](Object& o) -> std::int32_t {
        // Only the two drop kinds can answer 1 here. A trap answers 0 even while it is in the
        // playing state, although isautoplay answers 1 for it.
        return objectFlag(isKind(o, ObjectKind::Drop, ObjectKind::AnimatedDrop) && o.State == ObjectState::Playing
                    && o.animation != nullptr);
    }},
    {{"hasobjresourceimage", "hasobjectresourceimage"}, [](Object& o) -> std::int32_t { return objectFlag(!o.imageName.empty()); }},
    {{"hasobjresourceshade", "hasobjectresourceshade"}, [](Object& o) -> std::int32_t { return objectFlag(!o.shadeName.empty()); }},
    {{"hasobjresourcesound", "hasobjectresourcesound"}, [](Object& o) -> std::int32_t { return objectFlag(!o.soundName.empty()); }},
    {{"objresourceimageloaded", "objectresourceimageloaded"}, [](Object& o) -> std::int32_t { return objectFlag(o.image != nullptr); }},
    {{"objresourceshadeloaded", "objectresourceshadeloaded"}, [](Object& o) -> std::int32_t { return objectFlag(o.shade != nullptr); }},
    {{"dir", "direction"}, [](Object& o) -> std::int32_t { return o.direction; }},
    {{"damage"}, [](Object& o) -> std::int32_t { return o.Damage; }},
    {{"damageinterval", "trapdamageinterval"}, [](Object& o) -> std::int32_t { return objectLow32(o.trapCycleLength); }},
    {{"trapdamagecycle"}, [](Object& o) -> std::int32_t {
        // A zero length has no cycles and would divide by zero below; -1 keeps this case apart
        // from cycle 0.
        if (o.trapCycleLength == 0)
            return -1;
        // Whole cycles completed, since the integer division drops the rest: 2500 elapsed with a
        // length of 1000 gives cycle 2.
        return objectLow32(o.trapCycleElapsed() / o.trapCycleLength);
    }},
    {{"lasttrapdamagecycle"}, [](Object& o) -> std::int32_t { return objectLow32(o.lastTrapCycle); }},
    {{"frame"}, [](Object& o) -> std::int32_t { return o.Frame; }},
    {{"height"}, [](Object& o) -> std::int32_t { return o.Height; }},
    {{"lum"}, [](Object& o) -> std::int32_t { return o.Lum; }},
    {{"mapx"}, [](Object& o) -> std::int32_t { return o.tileX; }},
    {{"mapy"}, [](Object& o) -> std::int32_t { return o.tileY; }},
    // The misspelt aliases are what scripts in the field use.
    {{"regioninworld", "regininworldbeginposition"}, [](Object&) -> std::int32_t { return 1; }},
    {{"regioninworldx", "regininworldbeginpositionx"}, [](Object& o) -> std::int32_t { return o.tileX; }},
    {{"regioninworldy", "regininworldbeginpositiony"}, [](Object& o) -> std::int32_t { return o.tileY; }},
    {{"offx", "offsetx"}, [](Object& o) -> std::int32_t { return SaturatingConversions::roundHalfAwayToInt32(o.offsetX); }},
    {{"offy", "offsety"}, [](Object& o) -> std::int32_t { return SaturatingConversions::roundHalfAwayToInt32(o.offsetY); }},
    {{"state", "nowaction", "action"}, [](Object& o) -> std::int32_t { return o.State; }},
    {{"caninteractdirectly"}, [](Object& o) -> std::int32_t { return o.CanInteractDirectly; }},
    {{"scriptfilejusttouch"}, [](Object& o) -> std::int32_t { return o.ScriptFileJustTouch; }},
    {{"timerscriptinterval"}, [](Object& o) -> std::int32_t { return objectLow32(o.TimerScriptInterval); }},
    {{"timerscriptelapsed"}, [](Object& o) -> std::int32_t { return objectLow32(o.timerElapsed); }},
    {{"millisecondstoremove"}, [](Object& o) -> std::int32_t { return objectLow32(o.MillisecondsToRemove); }},
    {{"isobstacle"}, [](Object& o) -> std::int32_t {
        return objectFlag(o.Kind == ObjectKind::Obstacle || o.Kind == ObjectKind::Box || o.Kind == ObjectKind::Door);
    }},
    {{"isdrop"}, [](Object& o) -> std::int32_t { return objectFlag(isKind(o, ObjectKind::Drop, ObjectKind::AnimatedDrop)); }},
    {{"isautoplay"}, [](Object& o) -> std::int32_t {
        // Decided by kind alone; neither the current state nor a loaded animation matters.
        return objectFlag(isKind(o, ObjectKind::Obstacle, ObjectKind::Trap) || isKind(o, ObjectKind::Drop, ObjectKind::AnimatedDrop));
    }},
    {{"isinteractive", "hasinteractscript"}, [](Object& o) -> std::int32_t { return objectFlag(!o.ScriptFile.empty()); }},
    {{"hasinteractscriptright"}, [](Object& o) -> std::int32_t { return objectFlag(!o.ScriptFileRight.empty()); }},
    {{"hasanyinteractscript"}, [](Object& o) -> std::int32_t { return objectFlag(o.hasScript()); }},
    {{"hasprimaryinteractscript", "haseffectiveinteractscript"}, [](Object& o) -> std::int32_t {
        // The side is chosen by the same hasOnlyRightScript test that
        // shoulduserightscriptforprimaryinteraction answers, so the two keys agree on which script
        // is the primary one.
        return objectFlag(!o.interactionScript(o.hasOnlyRightScript()).empty());
    }},
    {{"canselectforinteraction"}, [](Object& o) -> std::int32_t { return objectFlag(o.isInteractive()); }},
    {{"shoulduserightscriptforprimaryinteraction", "primaryusesrightscript", "fallbackrightscript"}, [](Object& o) -> std::int32_t {
        return objectFlag(o.hasOnlyRightScript());
    }},
    {{"istrap"}, [](Object& o) -> std::int32_t { return objectFlag(o.Kind == ObjectKind::Trap); }},
    {{"isbody"}, [](Object& o) -> std::int32_t { return objectFlag(o.Kind == ObjectKind::Body); }},
    {{"isbox"}, [](Object& o) -> std::int32_t { return objectFlag(o.Kind == ObjectKind::Box); }},
    {{"isdoor"}, [](Object& o) -> std::int32_t { return objectFlag(o.Kind == ObjectKind::Door); }},
    {{"selecting", "isselected"}, [](Object& o) -> std::int32_t { return objectFlag(o.hovered); }},
};

// Returns the first row bearing the key, or null. The result points into a constant table and
// stays valid. Callers spell out Target because it cannot be deduced from a built-in array passed
// as a span.
template <typename Target>
const AliasedKeyRow<Target>* findRow(std::span<const AliasedKeyRow<Target>> rows, std::string_view key)
{
    for (const AliasedKeyRow<Target>& row : rows) {
        for (const std::string_view name : row.keys) {
            // Without the emptiness test an empty key would match the spare places of the very
            // first row and be answered as exists.
            if (!name.empty() && name == key)
                return &row;
        }
    }
    return nullptr;
}

// The tables are compared with the normalised text byte for byte, so a new key has to be entered
// in its normalised form or it will not be found.
std::int32_t answerObjectKey(const ObjectTarget& target, std::string_view key)
{
    const ScriptText::NormalisedKey normalised(key);
    if (!normalised.fits())
        return 0;
    // These rows take the whole target and must handle a null object themselves: with none,
    // isremoved answers 1 and exists answers 0.
    if (const auto* row = findRow<const ObjectTarget>(kTargetKeyRows, normalised.view()))
        return row->value(target);
    // The null check is made once here, which is why the object rows can take a reference.
    if (const auto* row = findRow<Object>(kObjectKeyRows, normalised.view()))
        return target.object ? row->value(*target.object) : 0;
    // An unknown key gives the same 0 as a false flag, so a script cannot tell the two apart.
    return 0;
}

template <typename Target>
void appendKeys(std::span<const AliasedKeyRow<Target>> rows, std::vector<std::string_view>& keys)
{
    for (const AliasedKeyRow<Target>& row : rows) {
        for (const std::string_view name : row.keys) {
            if (!name.empty())
                keys.push_back(name);
        }
    }
}

}  // namespace

// The views refer to string literals in the tables, so they stay valid after the call.
std::vector<std::string_view> objectStateKeys()
{
    std::vector<std::string_view> keys;
    appendKeys<const ObjectTarget>(kTargetKeyRows, keys);
    appendKeys<Object>(kObjectKeyRows, keys);
    return keys;
}

void StateQueries::getObjState(LiveWorld& world, const std::string& name, const std::string& key,
                               const std::string& variable)
{
    runStateQuery(world, variable, [&]() -> std::int32_t {
        const std::shared_ptr<ObjectManager>& objects = world.objectManager();
        // Held for the whole call; a current object already removed from
        // the world answers from its last state.
        std::shared_ptr<Object> object;
        // An empty name means the object whose script is running and needs no manager. Without a
        // manager that object still answers kind or mapx, while exists gives 0 and isremoved gives
        // 1.
        if (name.empty())
            object = world.currentScriptObject();
        else if (objects)
            object = objects->findObjectByName(name);
        ObjectTarget target;
        target.object = object.get();
        target.hasManager = objects != nullptr;
        // The order of the tests matters: the manager is called only once both pointers are known
        // to be set.
        target.listed = object && objects && objects->containsObject(object);
        return answerObjectKey(target, key);
    });
}
