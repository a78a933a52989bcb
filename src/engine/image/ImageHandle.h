#pragma once

#include <SDL3/SDL_render.h>

#include <memory>

// An image is a shared handle to a renderer texture; empty means no image.
// Every handle carries destroyTexture as its deleter, so an image may be
// released on any thread while its texture dies on the main thread.
using Image = std::shared_ptr<SDL_Texture>;

// Wraps `texture` (taking it over) in an image; nullptr gives an empty image.
Image makeImage(SDL_Texture* texture);

// The image deleter: destroys the texture at once on the main thread; on any
// other thread queues it and asks the main thread to drain the queue.
void destroyTexture(SDL_Texture* texture);

// Destroys every queued texture. Main thread only (SDL runs it there; the
// engine's teardown runs it too).
void drainPendingTextures();

// A decoded or intermediate picture in processor memory; empty means none.
// Its deleter destroys the surface (surfaces belong to no thread).
using SurfaceHandle = std::shared_ptr<SDL_Surface>;

// Wraps `surface` (taking it over); nullptr gives an empty handle. Should the
// handle itself not be allocatable, the surface is destroyed before the
// error leaves.
SurfaceHandle makeSurfaceHandle(SDL_Surface* surface);
