#include "TextureKeepAlive.h"

#include "platform/log/Log.h"

#include <mutex>
#include <new>
#include <vector>

namespace {

struct KeepAliveList {
    std::mutex mutex;
    std::vector<Image> images;
};

// Created on first use and never destroyed, so that no exit-time destructor
// releases what it holds.
KeepAliveList& keepAliveList()
{
    static KeepAliveList* list = new KeepAliveList;
    return *list;
}

}  // namespace

void keepTextureAlive(Image& image)
{
    if (!image)
        return;
    KeepAliveList& list = keepAliveList();
    std::lock_guard lock(list.mutex);
    try {
        list.images.push_back(std::move(image));
    } catch (const std::bad_alloc&) {
        // The texture must not die while bound: leak one handle to it instead.
        logMessage("Unable to grow the texture keep-alive list\n");
        if (!new (std::nothrow) Image(std::move(image)))
            logMessage("Unable to keep a bound texture alive\n");
    }
    image.reset();
}
