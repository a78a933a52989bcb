#pragma once

// The message box in the menu world: the real box (the menu world keeps a
// double of it otherwise) built from the sample pack, or from a temporary
// pack that a test writes before the windows are made, with the world's
// theme switched on or off.
#include "MenuPackFixture.h"
#include "MenuWorld.h"
#include "RenderedPicture.h"
#include "SampleMessageBox.h"

#include "menus/dialogs/message/MsgBox.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/labels/Label.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace MsgBoxTest {

using TestSupport::MenuWorld;

inline MenuWorld::Options realMessageBox(bool themeOn = false, bool createMenus = true)
{
    MenuWorld::Options options;
    options.adjust = [](MenuController::WindowFactories& factories) { factories.messageBox = &MsgBox::createDefault; };
    options.configure = [themeOn](Global& global) { global.varneoThemeActive = themeOn; };
    options.createMenus = createMenus;
    return options;
}

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class MessageBoxTest : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

// The sample box's place: centred at the top, 120 pixels down.
inline constexpr int kSampleBoxX = (MenuWorld::kScreenWidth - SampleGen::kSampleMessageBoxWidth) / 2;
inline constexpr int kSampleBoxY = SampleGen::kSampleMessageBoxTop;

// The label's text; empty without a label.
inline std::string shownText(const MsgBox& box)
{
    return box.messageLabel ? box.messageLabel->text : std::string();
}

// Milliseconds of the box's clock since its text was set.
inline std::uint64_t elapsed(MsgBox& box)
{
    return box.time() - box.shownSince;
}

// The box alone drawn onto black.
inline TestSupport::Picture drawAlone(Engine& engine, const std::shared_ptr<MsgBox>& box)
{
    return TestSupport::renderAlone(engine, box);
}

}  // namespace MsgBoxTest
