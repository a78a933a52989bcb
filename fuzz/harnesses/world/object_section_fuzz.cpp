// fuzz-links: veskara_game
// A scene object's section and its resource files, read with no world
// around (no game manager: the names are kept, no image is resolved). The
// input is the document whose "Init" section the object reads, and also
// "ini/objres/f.ini" and "ini/objres/g.ini" of a private pack. After the read
// the timer interval is positive and nothing is resolved; the names are those
// the parsed files give; writing, reading and writing again gives the same
// document.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "actors/objects/Object.h"
#include "actors/objects/ObjectIniValues.h"
#include "platform/ini/INIReader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Resource files above this are not read; object files are larger still,
// but the harness keeps to one size for both uses of the input.
constexpr std::size_t kResourceLimit = 1024 * 1024;

const fs::path& objresFolder()
{
    static const fs::path folder = [] {
        const fs::path made = FuzzPack::root("object-section-fuzz") / "assets/pack/ini/objres";
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

void checkLoaded(const Object& object)
{
    FUZZ_REQUIRE(object.TimerScriptInterval > 0);
    FUZZ_REQUIRE(object.timerElapsed == 0);
    FUZZ_REQUIRE(!object.image && !object.shade && !object.animation && !object.animationShade);
    FUZZ_REQUIRE(object.lastTrapCycle == -1);
    FUZZ_REQUIRE(object.trapCycleLength == 0);
    // A drop cannot play without its animation image.
    FUZZ_REQUIRE(object.State != ObjectState::Playing
                 || (object.Kind != ObjectKind::Drop && object.Kind != ObjectKind::AnimatedDrop));
}

// Written, read back and written again, the section is the same.
void checkRoundTrip(Object& object)
{
    INIReader first;
    object.saveSection(&first, "Init");
    auto again = std::make_shared<Object>();
    again->loadSection(&first, "Init");
    checkLoaded(*again);
    INIReader second;
    again->saveSection(&second, "Init");
    FUZZ_REQUIRE(first.toText() == second.toText());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kResourceLimit)
        return -1;
    const std::string_view text = Fuzz::asText(data, size);
    FuzzPack::writeFile(objresFolder() / "f.ini", text);
    FuzzPack::writeFile(objresFolder() / "g.ini", text);
    // What the file layer hands over is parsed up to its first NUL byte.
    const std::string bytes(text.substr(0, text.find('\0')));
    INIReader document = INIReader::fromText(bytes.c_str());

    auto object = std::make_shared<Object>();
    object->loadSection(&document, "Init");
    checkLoaded(*object);
    checkRoundTrip(*object);

    // The same document naming the input as its resource and movie files.
    document.setString("Init", "ObjFile", "f.ini");
    document.setString("Init", "ObjFileMovie", "g.ini");
    auto named = std::make_shared<Object>();
    named->loadSection(&document, "Init");
    checkLoaded(*named);
    const std::string image = size > 0 ? document.getString("common", "Image", "") : "";
    const std::string animation = size > 0 ? document.getString("common", "Animation", "") : "";
    FUZZ_REQUIRE(named->imageName == image);
    FUZZ_REQUIRE(named->animationName == (animation.empty() ? image : animation));
    checkRoundTrip(*named);

    (void)ObjectIni::parseStrictUnsigned64(text.substr(0, 64), 1000);
    return 0;
}
