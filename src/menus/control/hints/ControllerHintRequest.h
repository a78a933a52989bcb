#pragma once

// Asks for an in-world showing of the controller hint bar; it shows only
// while hints are active and a gamepad is open. Called when a world came
// to life: a started game, a loaded save, a new gamepad.
void requestControllerHints();
