#pragma once

#include "engine/sprites/IMPImage.h"

#include <string>
#include <string_view>
#include <vector>

// IMPImages read from resource files. Each read is capped at 128 MiB and goes
// through the file layer, which logs files it cannot open; nothing else is
// logged. With createTextures false (as every caller passes it) loading
// makes no engine calls and may run on a loading worker.

namespace IMP {

// The ordered resource paths under which a sprite may be stored (the path
// itself first). Packs keep the same sprite under two folder families with
// two extensions; the code that knows those rules sits above the engine and
// hands its builder in at start-up.
using SpritePathVariantBuilder = std::vector<std::string> (*)(const std::string& path);

// Installs the builder createIMPImage asks; null (the default) tries the
// path alone.
void setSpritePathVariantBuilder(SpritePathVariantBuilder builder);

// A new image from the first variant of the path that exists and loads; a
// variant that exists but does not load is passed over. Empty when none loads.
IMPImagePtr createIMPImage(const std::string& resourcePath, bool createTextures);

// A new image from exactly this path (no variants), or empty.
IMPImagePtr createIMPImageFromFile(const std::string& resourcePath, bool createTextures);

// Reads the file and loads it into `image`; false when the read fails, the
// file is empty or the content does not load.
bool loadIMPImageFromFile(const IMPImagePtr& image, const std::string& resourcePath, bool createTextures);

// As loadIMPImageFromFile, but false at once, without a miss in the log, for
// a missing image or a path that does not exist.
bool loadIMPImageIfExists(const IMPImagePtr& image, const std::string& resourcePath, bool createTextures);

// A one-frame image whose picture is the whole file, taken as it is. With
// decodeNow the texture is made at once (the bytes are kept when that fails,
// so a later getFrame decides). Empty when the file is unreadable or empty.
IMPImagePtr createPictureImageFromFile(const std::string& resourcePath, bool decodeNow);

}  // namespace IMP
