// An object's INI section (object list files, single object files) and its
// resource files under "ini\objres\", which name the sprite, shade, sound
// and one-shot animation.
#include "actors/objects/Object.h"
#include "actors/objects/ObjectIniValues.h"

#include "actors/ObjectManager.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/map/Map.h"

#include <charconv>

namespace {

// A resource file is a few named lines; anything past this is no resource
// file, and an unlimited read would let a pack claim any amount of memory.
constexpr std::int32_t kObjectResourceReadLimit = 1024 * 1024;

// A fixed set instead of isspace, so the result does not depend on the locale and negative char
// values are no special case.
bool isStrictNumberBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The [common] section of "ini\objres\" + `fileName`; an empty document for
// a missing, oversized or empty file.
INIReader readResourceDocument(const std::string& fileName)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit("ini\\objres\\" + fileName, buffer, size, kObjectResourceReadLimit) || size < 1)
        return INIReader();
    // Lines that do not parse are skipped; the rest is used.
    return INIReader::fromText(buffer.get());
}

// Goes through the manager's cache, so objects naming the same sprite share one image. Gives null
// for an empty name or when there is no current world or object manager.
IMPImagePtr resolveImage(const std::string& name)
{
    const LiveWorld* world = LiveWorld::current();
    if (name.empty() || !world || !world->objectManager())
        return nullptr;
    return world->objectManager()->objectImage(name);
}

// The tile and offset keys, the legacy short offset keys answering where
// the long ones are missing.
void readPlacement(Object& object, const INIReader& document, const std::string& section)
{
    object.direction = ObjectIni::readInt32(document, section, "Dir", 0);
    object.tileX = ObjectIni::readInt32(document, section, "MapX", 0);
    object.tileY = ObjectIni::readInt32(document, section, "MapY", 0);
    // The old key's value serves as the fallback for the new one: OffX=12 alone gives 12, while
    // OffX=12 with OffsetX=5 gives 5. The Y pair works alike.
    const std::int64_t legacyX = document.getInteger(section, "OffX", 0);
    object.offsetX = static_cast<float>(document.getInteger(section, "OffsetX", legacyX));
    const std::int64_t legacyY = document.getInteger(section, "OffY", 0);
    object.offsetY = static_cast<float>(document.getInteger(section, "OffsetY", legacyY));
}

void readNames(Object& object, const INIReader& document, const std::string& section)
{
    // The older Name key is only the fallback for ObjName; saveSection writes ObjName alone.
    const std::string legacyName = document.getString(section, "Name", "");
    object.ObjName = document.getString(section, "ObjName", legacyName);
    object.ObjFile = document.getString(section, "ObjFile", "");
    object.ObjFileMovie = document.getString(section, "ObjFileMovie", "");
    object.ScriptFile = document.getString(section, "ScriptFile", "");
    object.ScriptFileRight = document.getString(section, "ScriptFileRight", "");
    object.TimerScriptFile = document.getString(section, "TimerScriptFile", "");
    object.ReviveNpcIni = document.getString(section, "ReviveNpcIni", "");
    object.WavFile = document.getString(section, "WavFile", "");
}

// Moves an object that a list placed off the loaded map onto the nearest
// tile a character can reach.
void keepOnMap(Object& object)
{
    const LiveWorld* world = LiveWorld::current();
    const Map* map = world ? world->map().get() : nullptr;
    // Without a loaded map there is nothing to check against, and the tile stays as read.
    if (!map || !map->mapData() || map->isInside(object.tile()))
        return;
    const TileCoord tile = map->findNearestWalkableTile(object.tile());
    object.tileX = tile.x;
    object.tileY = tile.y;
}

}  // namespace

namespace ObjectIni {

// Blanks are trimmed from both ends only, so " 1500 " gives 1500, while "12 34", "+5", "-5" and
// "1.5" all give the fallback.
std::uint64_t parseStrictUnsigned64(std::string_view text, std::uint64_t fallback)
{
    while (!text.empty() && isStrictNumberBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isStrictNumberBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return fallback;
    for (const char c : text)
        if (c < '0' || c > '9')
            return fallback;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The text is known to be all digits here, so what remains to be caught is overflow:
    // 18446744073709551616 is one past the largest value and gives the fallback.
    if (error != std::errc() || end != text.data() + text.size())
        return fallback;
    return value;
}

std::uint64_t readStrictUnsigned64(const INIReader& document, std::string_view section, std::string_view key,
                                   std::uint64_t fallback)
{
    // A key that is present but blank passes this test and still ends in the fallback, through the
    // parser.
    if (!document.hasValue(section, key))
        return fallback;
    return parseStrictUnsigned64(document.getString(section, key, ""), fallback);
}

std::int32_t readInt32(const INIReader& document, std::string_view section, std::string_view key,
                       std::int32_t fallback)
{
    // A value beyond the range stops at its limit instead of wrapping: 3000000000 is read as
    // 2147483647.
    return SaturatingConversions::clampToInt32(document.getInteger(section, key, fallback));
}

}  // namespace ObjectIni

// Fills the object from one section. The order matters: names come before the resource files they
// point to, the images before the lengths taken from them, and the tile before the final map
// check. Without a document the old resources are released and nothing is read.
void Object::loadSection(const INIReader* document, const std::string& section)
{
    releaseResources();
    if (!document)
        return;
    readNames(*this, *document, section);
    // Held in a local until the images are loaded; setKind then applies it, and the drop handling
    // further down tests the applied Kind.
    const std::int32_t kind = ObjectIni::readInt32(*document, section, "Kind", 0);
    Type = ObjectIni::readInt32(*document, section, "Type", 0);
    readPlacement(*this, *document, section);
    CanInteractDirectly = ObjectIni::readInt32(*document, section, "CanInteractDirectly", 0);
    ScriptFileJustTouch = ObjectIni::readInt32(*document, section, "ScriptFileJustTouch", 0);
    TimerScriptInterval = ObjectIni::readStrictUnsigned64(*document, section, "TimerScriptInterval", 1000);
    // A written 0 is replaced too, so the interval is never 0 after loading; a missing or
    // malformed value has already become 1000.
    if (TimerScriptInterval == 0)
        TimerScriptInterval = 1000;
    timerElapsed = 0;
    MillisecondsToRemove = ObjectIni::readStrictUnsigned64(*document, section, "MillisecondsToRemove", 0);
    Height = ObjectIni::readInt32(*document, section, "Height", 0);
    Lum = ObjectIni::readInt32(*document, section, "Lum", 0);
    Damage = ObjectIni::readInt32(*document, section, "Damage", 0);
    Frame = ObjectIni::readInt32(*document, section, "Frame", 0);
    // Looks at the text because readInt32 gives 0 both for a missing State and for a written 0.
    // Only the missing one marks a freshly placed drop.
    const bool hasState = !document->getString(section, "State", "").empty();
    State = ObjectIni::readInt32(*document, section, "State", 0);
    ActionTime = ObjectIni::readStrictUnsigned64(*document, section, "ActionTime", 0);

    stateStart() = time();
    stateLength() = 0;
    loadObjectResource(ObjFile);
    setKind(kind);
    // A box saved while opening or closing needs the length of its own image again, which is why
    // this follows loadObjectResource.
    if (State == ObjectState::Opening || State == ObjectState::Closing)
        stateLength() = IMP::getAnimationLength(image);
    if (Kind == ObjectKind::Drop || Kind == ObjectKind::AnimatedDrop) {
        // A drop just placed plays its animation; a saved one keeps the
        // State it was saved in.
        if (animation && !hasState) {
            State = ObjectState::Playing;
            // The clock starts over with the new state, so the animation begins at its first
            // frame.
            restartStateClock();
        }
        if (State == ObjectState::Playing) {
            stateLength() = IMP::getAnimationLength(animation);
            // With no length there is nothing to play, so the drop goes straight to Idle and shows
            // its ordinary image.
            if (stateLength() == 0)
                State = ObjectState::Idle;
        }
    }
    keepOnMap(*this);
}

// Writes the keys that loadSection reads, in their long forms; the legacy Name, OffX and OffY are
// not written. A null document is ignored.
void Object::saveSection(INIReader* document, const std::string& section)
{
    if (!document)
        return;
    document->setString(section, "ObjName", ObjName);
    document->setString(section, "ObjFile", ObjFile);
    // Left out when empty, as Type is when 0; loadSection falls back to the same values for the
    // missing keys.
    if (!ObjFileMovie.empty())
        document->setString(section, "ObjFileMovie", ObjFileMovie);
    document->setString(section, "ScriptFile", ScriptFile);
    document->setString(section, "ScriptFileRight", ScriptFileRight);
    document->setString(section, "TimerScriptFile", TimerScriptFile);
    document->setString(section, "ReviveNpcIni", ReviveNpcIni);
    document->setString(section, "WavFile", WavFile);
    document->setInteger(section, "Kind", Kind);
    if (Type != 0)
        document->setInteger(section, "Type", Type);
    document->setInteger(section, "Dir", direction);
    document->setInteger(section, "MapX", tileX);
    document->setInteger(section, "MapY", tileY);
    // Offsets are read back as whole numbers, so the fraction is rounded rather than cut off: 3.6
    // is saved as 4 and -3.6 as -4.
    document->setInteger(section, "OffsetX", SaturatingConversions::roundHalfAwayToInt32(offsetX));
    document->setInteger(section, "OffsetY", SaturatingConversions::roundHalfAwayToInt32(offsetY));
    document->setInteger(section, "CanInteractDirectly", CanInteractDirectly);
    document->setInteger(section, "ScriptFileJustTouch", ScriptFileJustTouch);
    // Written as unsigned to match the strict reader, which rejects a sign and would put the
    // default in place of a negative number.
    document->setUnsigned(section, "TimerScriptInterval", TimerScriptInterval);
    document->setUnsigned(section, "MillisecondsToRemove", MillisecondsToRemove);
    document->setInteger(section, "Height", Height);
    document->setInteger(section, "Lum", Lum);
    document->setInteger(section, "Damage", Damage);
    document->setInteger(section, "Frame", Frame);
    document->setInteger(section, "State", State);
    // The time already played, so that a loaded game resumes the animation
    // where it stood.
    document->setUnsigned(section, "ActionTime", stateElapsed());
}

// Gathers the names first and resolves the images at the end, so that names from the resource file
// and from the movie file take the same path. Uses ObjFileMovie, which must therefore be set
// before the call.
void Object::loadObjectResource(const std::string& fileName)
{
    clearImages();
    if (!fileName.empty()) {
        const INIReader resource = readResourceDocument(fileName);
        imageName = resource.getString("common", "Image", "");
        shadeName = resource.getString("common", "Shade", "");
        soundName = resource.getString("common", "Sound", "");
        animationName = resource.getString("common", "Animation", "");
    }
    // The movie file is consulted only if the resource named no animation. Its Image then serves
    // as the animation and its Shade as the animation's shade.
    if (animationName.empty() && !ObjFileMovie.empty()) {
        const INIReader movie = readResourceDocument(ObjFileMovie);
        animationName = movie.getString("common", "Image", "");
        animationShadeName = movie.getString("common", "Shade", "");
    }
    // A name that stayed empty resolves to null. For a drop without an animation this makes
    // currentFrame and currentShadowFrame fall back to the ordinary image and shade.
    image = resolveImage(imageName);
    shade = resolveImage(shadeName);
    animation = resolveImage(animationName);
    animationShade = resolveImage(animationShadeName);
}
