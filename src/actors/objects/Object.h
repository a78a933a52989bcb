#pragma once

#include "actors/actions/ActionFrame.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sprites/IMPImage.h"
#include "world/element/GameElement.h"

#include <cstdint>
#include <string>

class INIReader;
struct Sound;

// The values of an object's `Kind`. They decide what the object shows and
// what it keeps characters, effects and sight from crossing.
namespace ObjectKind {
inline constexpr std::int32_t Obstacle = 0;  // blocks walking and flying
inline constexpr std::int32_t Box = 1;       // blocks walking
inline constexpr std::int32_t Body = 2;
inline constexpr std::int32_t LoopingSound = 3;
inline constexpr std::int32_t IntervalSound = 4;
inline constexpr std::int32_t Door = 5;  // blocks walking, flying, jumping and sight
inline constexpr std::int32_t Trap = 6;
inline constexpr std::int32_t Drop = 7;
inline constexpr std::int32_t AnimatedDrop = 8;
}  // namespace ObjectKind

// The values of an object's `State`.
namespace ObjectState {
inline constexpr std::int32_t Idle = 0;
inline constexpr std::int32_t Playing = 1;  // box: looping; drop: its one-shot animation
inline constexpr std::int32_t Opening = 2;  // box only
inline constexpr std::int32_t Closing = 3;  // box only
}  // namespace ObjectState

// A thing placed on the map that is not a character: an obstacle, a box, a
// body, a sound source, a door, a trap or a dropped item. The object manager
// creates and owns it (it is also the manager's child element); the map's
// world draw draws it through the manager and its passability queries read
// its `Kind`. Made with make_shared. Main thread only.
//
// The implementation is split by concern:
//   Object.cpp          construction, kind, sound, box and script queries
//   ObjectSection.cpp   the INI section and the "ini\objres\" resource files
//   ObjectFrames.cpp    frame selection, drawing and the pointer hit test
//   ObjectPointer.cpp   hover and the touch handlers
//   ObjectUpdate.cpp    the per-frame update, traps and removal
class Object : public GameElement {
public:
    static constexpr std::uint8_t kPriority = 91;

    Object();
    ~Object() override;

    // ---- Section and resources (ObjectSection.cpp) ----

    // Fills the object from the section; a null document only releases the
    // resources. Images resolve only through a live game manager's object
    // manager: without one the object keeps the names and shows nothing.
    virtual void loadSection(const INIReader* document, const std::string& section);
    // Writes the section; nothing with a null document.
    virtual void saveSection(INIReader* document, const std::string& section);
    // Reads the names of "ini\objres\" + `fileName` (and of `ObjFileMovie`
    // for a missing animation) and resolves the images.
    void loadObjectResource(const std::string& fileName);

    // ---- Kind, position, box and sound (Object.cpp) ----

    void setKind(std::int32_t kind);
    // Moves the object's entry in the map's occupancy index, then the tile.
    void setTilePosition(std::int32_t tileX, std::int32_t tileY);
    void setPixelOffset(float x, float y);
    // Kind 1 only: starts the opening (closing) animation.
    void openBox();
    void closeBox();
    void loadSound(const std::string& soundFile);
    void releaseSound();

    // `ActionTime` plus the time since `stateStart`, saturating; every
    // animation of the object is timed by it.
    std::uint64_t stateElapsed();
    void restartStateClock();
    // The clock of the current `State` lives in the two action-time fields
    // that characters use for their actions.
    std::uint64_t& stateStart() { return actionStartTime; }
    std::uint64_t& stateLength() { return actionDuration; }

    bool hasScript() const;
    bool hasOnlyRightScript() const;
    // Has a script and is no step-on trigger: the player can use it.
    bool isInteractive() const;
    const std::string& interactionScript(bool right) const;
    bool hasInteractionScript(bool right) const;
    std::uint64_t trapCycleElapsed();

    // ---- Frames and drawing (ObjectFrames.cpp) ----

    // The frame shown now and its draw offset; empty when there is none.
    ActionFrame currentFrame(std::int32_t& frameX, std::int32_t& frameY);
    ActionFrame currentShadowFrame(std::int32_t& frameX, std::int32_t& frameY);
    void drawInWorld(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset);
    // The image once more at half alpha, over walls, for the hovered object.
    void drawHighlight(TileCoord viewTile, PointI viewPixel, PointF viewOffset);
    bool hitTest(int px, int py) override;

    // ---- Pointer (ObjectPointer.cpp) ----

    void onEventsDone() override;
    void onPointerLeave() override;
    void onPointerDown(int px, int py) override;
    void onPointerUp(int px, int py) override;

    // ---- Update (ObjectUpdate.cpp) ----

    void update() override;
    // Deals `Damage` to the characters on the object's tile; false when
    // nothing could be dealt.
    bool applyTrapDamage();
    void removeSelf();
    void unregisterFromMap();

    void freeResource() override;

    // ---- Fields ----

    bool hovered = false;                       // a pointer hovers the object
    std::int32_t State = ObjectState::Idle;     // ObjectState
    std::string ObjName;                        // scripts find objects by it
    std::string ObjFile;                        // resource file under "ini\objres\"
    std::string ObjFileMovie;                   // resource file of a drop's one-shot animation
    std::string ScriptFile;                     // left (primary) interaction script
    std::string ScriptFileRight;                // right-hand interaction script
    std::string TimerScriptFile;                // run every TimerScriptInterval ms
    // The character file under "ini\npc\" a reviving magic raises from this
    // body; empty: the body is not revived.
    std::string ReviveNpcIni;
    std::string WavFile;                        // sound of the two sound kinds
    std::int32_t Kind = ObjectKind::Obstacle;   // ObjectKind
    std::int32_t Type = 0;                      // kept for scripts
    std::int32_t CanInteractDirectly = 0;       // above 0: used from any distance
    std::int32_t ScriptFileJustTouch = 0;       // above 0: ScriptFile runs on stepping onto the tile
    std::int32_t Height = 0;                    // kept for scripts
    std::int32_t Lum = 0;                       // light given to the map's light pass
    std::int32_t Damage = 0;                    // per trap cycle
    std::int32_t Frame = 0;                     // frame shown by the static kinds
    std::uint64_t trapCycleStart = 0;
    std::uint64_t trapCycleLength = 0;
    std::int64_t lastTrapCycle = -1;            // the last cycle that dealt damage
    std::uint64_t lastSoundStart = 0;
    std::uint64_t TimerScriptInterval = 1000;
    std::uint64_t timerElapsed = 0;             // toward the next timer script run
    // 0: permanent; otherwise the object's remaining life in its own frame
    // time, after which it removes itself (a dead character's body).
    std::uint64_t MillisecondsToRemove = 0;
    Sound* sound = nullptr;                     // the decoded WavFile, owned
    SoundChannel soundChannel;                  // played by the object manager
    // Object manager: the sound's grouping key, worked out once when the
    // sound loads (the "sound" folder path of WavFile, ASCII-lowered).
    std::string soundKey;
    // Names read from the resource files.
    std::string imageName;
    std::string shadeName;
    std::string soundName;
    std::string animationName;
    std::string animationShadeName;
    // The resolved images, shared with the object manager's image cache.
    IMPImagePtr image;
    IMPImagePtr shade;
    IMPImagePtr animation;
    IMPImagePtr animationShade;
    std::uint64_t ActionTime = 0;               // time spent in State before stateStart

private:
    void releaseResources();
    // Forgets the resource names and images (the sound stays).
    void clearImages();
};
