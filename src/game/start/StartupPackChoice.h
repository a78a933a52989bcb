#pragma once

class ResourceManager;

// After the manager's start: the only listed pack, or the one the player
// chose last time, becomes active, so that the selection is asked only
// when there is a real choice. Nothing when a pack is active already.
void activateOnlyOrRememberedPack(ResourceManager& manager);
