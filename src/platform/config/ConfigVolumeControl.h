#pragma once

// Where Config reads and sets the music and sound volumes (0.0 to 1.0). The
// engine's sound state owns them; the platform layer cannot reach the engine,
// so the engine installs an implementation of this through
// Config::setVolumeControl. Until it does, Config keeps the volumes itself.
class ConfigVolumeControl {
public:
    virtual ~ConfigVolumeControl() = default;
    virtual float getMusicVolume() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float getSoundVolume() const = 0;
    virtual void setSoundVolume(float volume) = 0;
};
