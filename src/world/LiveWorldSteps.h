#pragma once

class LiveWorld;

// Small steps on the live world that the script operations and the world
// loading both take.

// Ends the scripted rain: the world state forgets it (no rain to save) and
// the weather stops showing it.
void stopScriptedRain(LiveWorld& world);
// The camera centres on the character the player controls; nothing without
// a camera.
void centerCameraOnControlled(LiveWorld& world, bool snap);
