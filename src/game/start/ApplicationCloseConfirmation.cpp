#include "game/start/ApplicationCloseConfirmation.h"

#include "menus/system/yesno/YesNo.h"
#include "platform/log/Log.h"
#include "resourceselect/scene/ResourceSelectScene.h"
#include "ui/element/Element.h"

#include <memory>

namespace application_close_detail {

constexpr const char* kQuestion = "是否退出游戏？";

bool& asking()
{
    static bool flag = false;
    return flag;
}

// Clears the asking flag and takes the box off the root on every way out,
// an exception included.
class AskingScope {
public:
    explicit AskingScope(Element& root) : root_(root) { asking() = true; }
    ~AskingScope()
    {
        if (box_ && box_->parent == &root_)
            root_.removeChild(box_);
        asking() = false;
    }
    AskingScope(const AskingScope&) = delete;
    AskingScope& operator=(const AskingScope&) = delete;

    void shows(std::shared_ptr<YesNo> box) { box_ = std::move(box); }

private:
    Element& root_;
    std::shared_ptr<YesNo> box_;
};

}  // namespace application_close_detail

bool confirmApplicationClose(Element& root)
{
    namespace close_detail = application_close_detail;
    if (close_detail::asking())
        return false;
    // While the selection scene's exit button is usable, closing the window
    // is no more than pressing it.
    if (const auto* scene = dynamic_cast<const ResourceSelectScene*>(&root); scene && scene->allowsImmediateClose())
        return true;
    close_detail::AskingScope scope(root);
    const auto box = std::make_shared<YesNo>(close_detail::kQuestion);
    if (!box->label || !box->yesButton || !box->noButton) {
        logMessage("Game: application close confirmation UI is unavailable\n");
        return true;
    }
    scope.shows(box);
    root.addChild(box);
    const std::uint32_t answer = box->run();
    return (answer & YesNo::kYes) != 0;
}
