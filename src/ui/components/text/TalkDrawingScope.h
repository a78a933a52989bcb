#pragma once

#include "engine/Engine.h"

// Ends a talk drawing that was begun, on every path out of the scope, so an
// early return never leaves the engine's one talk session open.
class TalkDrawingScope {
public:
    explicit TalkDrawingScope(Engine& engine) : engine_(engine) {}
    ~TalkDrawingScope()
    {
        if (open_)
            engine_.endDrawTalk();
    }
    TalkDrawingScope(const TalkDrawingScope&) = delete;
    TalkDrawingScope& operator=(const TalkDrawingScope&) = delete;

    bool beginOn(const Image& target)
    {
        open_ = engine_.beginDrawTalkOnImage(target);
        return open_;
    }
    bool beginCanvas(int width, int height)
    {
        open_ = engine_.beginDrawTalkCanvas(width, height);
        return open_;
    }
    Image end()
    {
        open_ = false;
        return engine_.endDrawTalk();
    }

private:
    Engine& engine_;
    bool open_ = false;
};
