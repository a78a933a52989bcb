#pragma once

#include "engine/sprites/IMPImage.h"
#include "ui/element/Element.h"

#include <string>
#include <string_view>

class INIReader;

// The base of every UI component: an element that configures itself from the
// "Init" section of an INI document. Components are made by type name
// through the ComponentRegistry and share their pictures through one
// process-wide image cache (ComponentImageCache).
//
// Configuring a component replaces its settings: every initFromIni starts by
// freeing the component's resources, so a second INI file never merges into
// the first. Main thread only.
class BaseComponent : public Element {
public:
    // Components that a menu does not place itself sit behind most others.
    static constexpr std::uint8_t kDefaultComponentPriority = 42;

    BaseComponent();
    ~BaseComponent() override;

    // A plain component keeps its flags word when its resources are freed.
    void freeResource() override;

    // Configures the component from the document; nothing in the base.
    virtual void initFromIni(const INIReader& ini);
    // The same, knowing the path of the file that was read; the default
    // ignores the path.
    virtual void initFromIni(const INIReader& ini, const std::string& resourcePath);

    // Reads the component INI file and configures the component from it. A
    // missing or empty file is logged and changes nothing; a file with bad
    // lines configures from the lines that parsed.
    void loadIni(std::string_view resourcePath);

    // The picture of a resource path, shared with every other component that
    // shows it; null for an empty path or a picture that cannot be loaded.
    static IMPImagePtr loadImage(const std::string& resourcePath);
    // Drops the cached pictures that no component shows any more.
    static void purgeImageCache();
};
