/*
 * Runs the paper reader from opening to closing. open stores the sources, layout turns them into
 * pages for the screen size, and showPage selects one and loads its picture. Keys, UI actions and
 * button clicks all end in the same few paging and closing methods. These share the sources, the
 * pages and the page index, which showPage clamps to the existing pages. The constructor makes the
 * three buttons first, because layout places them and showPage sets a caption.
 */
#include "menus/dialogs/paper/PaperMenu.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageFiles.h"
#include "engine/sprites/IMPImageTextures.h"
#include "menus/control/focus/KeyActions.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/element/ElementFlags.h"

#include <SDL3/SDL_scancode.h>

#include <algorithm>

namespace {

constexpr const char* kPaperNextCaption = "下一页";
constexpr const char* kPaperLastCaption = "读完";

std::shared_ptr<FlatTextButton> makePaperButton(Element& owner, const char* buttonName, const char* caption)
{
    auto button = std::make_shared<FlatTextButton>();
    button->name = buttonName;
    button->setFontSize(PaperMenu::kButtonFontSize);
    if (caption)
        button->setText(caption);
    owner.addChild(button);
    return button;
}

void placePaperButton(FlatTextButton& button, const Rect& rect)
{
    button.x = rect.x;
    button.y = rect.y;
    button.w = rect.w;
    button.h = rect.h;
}

}  // namespace

std::shared_ptr<PaperMenu> PaperMenu::createDefault()
{
    return std::make_shared<PaperMenu>();
}

PaperMenu::PaperMenu()
{
    name = "PaperMenu";
    visible = 0;
    eventBarrier = 1;
    // The buttons report their clicks to onChildClick.
    clickReport = true;
    setPriority(kPaperPriority);
    previousButton = makePaperButton(*this, "previous", "上一页");
    // Made without a caption: showPage sets it, as it depends on the page.
    nextButton = makePaperButton(*this, "next", nullptr);
    closeButton = makePaperButton(*this, "close", "关闭");
}

PaperMenu::~PaperMenu() = default;

void PaperMenu::open(std::int32_t kind, const std::vector<std::string>& texts)
{
    // The range test also keeps the cast below within the named modes.
    if (visible || kind < 1 || kind > 3 || texts.empty())
        return;
    mode = static_cast<PaperMode>(kind);
    if (mode == PaperMode::Single)
        sources.assign(texts.begin(), texts.begin() + 1);
    else
        sources = texts;
    // layout reads the old pages to find its place; once emptied, they make it start at source 0.
    pages.clear();
    pageIndex = 0;
    int width = 0;
    int height = 0;
    if (engine)
        engine->getLogicalSize(width, height);
    // No logical screen yet (the engine not started): lay out for 800 x 600.
    if (width <= 0 || height <= 0) {
        width = 800;
        height = 600;
    }
    layout(width, height);
    visible = 1;
}

void PaperMenu::layout(int width, int height)
{
    // Taken before the pages are replaced below. The source is remembered rather than the page
    // number, because another size cuts the text differently. A paper with a single text therefore
    // returns to its first page on each new layout.
    const std::uint64_t shownSource =
        pages.empty() ? 0 : pages[std::min<std::uint64_t>(pageIndex, pages.size() - 1)].sourceIndex;
    const PaperGeometry geometry = paperGeometry(width, height);
    x = geometry.screen.x;
    y = geometry.screen.y;
    w = geometry.screen.w;
    h = geometry.screen.h;
    paperRect = geometry.paper;
    contentRect = geometry.content;
    fontSize = geometry.fontSize;
    lineHeight = geometry.lineHeight;
    placePaperButton(*previousButton, geometry.buttons[0]);
    placePaperButton(*nextButton, geometry.buttons[1]);
    placePaperButton(*closeButton, geometry.buttons[2]);
    // Needs the new geometry, and must precede showPage, which clamps to these pages and loads the
    // picture again.
    pages = paginatePaper(sources, mode == PaperMode::Pictures, geometry);
    showPage(paperPageForSource(pages, shownSource));
}

void PaperMenu::relayout(int width, int height)
{
    layout(width, height);
}

void PaperMenu::showPage(std::uint64_t page)
{
    if (pages.empty())
        return;
    // The cached runs and the picture belong to the page being left. A picture that fails to load
    // assigns nothing below, so without the reset the previous one would stay on screen.
    runTexts.clear();
    pagePicture.reset();
    pageIndex = std::min<std::uint64_t>(page, pages.size() - 1);
    if (mode == PaperMode::Pictures) {
        const std::uint64_t source = pages[pageIndex].sourceIndex;
        // The name goes through the file layer's path checks like any
        // resource path; a name that leaves the folder reads nothing.
        const IMPImagePtr picture =
            source < sources.size() ? IMP::createIMPImageFromFile(kPictureFolder + sources[source], false) : nullptr;
        if (picture)
            pagePicture = IMP::getFrame(picture, 0);
    }
    // Comes after pageIndex is set, since the caption is derived from it.
    nextButton->setText(nextCaption());
}

const char* PaperMenu::nextCaption() const
{
    // Adding one to the index avoids subtracting from an unsigned size. With 3 pages, index 2
    // gives 2 + 1 >= 3 and so the last-page caption; with no pages the ordinary caption stands.
    return !pages.empty() && pageIndex + 1 >= pages.size() ? kPaperLastCaption : kPaperNextCaption;
}

void PaperMenu::previousPage()
{
    // The index is unsigned, so going back from page 0 would wrap to a huge number.
    if (pageIndex > 0)
        showPage(pageIndex - 1);
}

void PaperMenu::nextPage()
{
    if (pageIndex + 1 < pages.size())
        showPage(pageIndex + 1);
}

// Differs from nextPage only on the last page, where nextPage stays put. The test of visible keeps
// a reader already hidden from closing again and resetting the action states.
void PaperMenu::nextOrClose()
{
    if (pageIndex + 1 < pages.size())
        showPage(pageIndex + 1);
    else if (visible)
        close();
}

// Leaves the mode and page index as they are; open sets both anew.
void PaperMenu::close()
{
    cancelPointers();
    visible = 0;
    sources.clear();
    pages.clear();
    runTexts.clear();
    pagePicture.reset();
    // A pad button still held must not act on the world once the paper is gone.
    if (engine)
        engine->resetActionStates();
}

void PaperMenu::hide()
{
    if (visible)
        close();
}

// The coordinates are ignored, so the veil around the sheet takes the pointer just as the sheet
// does.
bool PaperMenu::hitTest(int, int)
{
    return true;
}

bool PaperMenu::onHandleUIAction(UIAction action)
{
    if (!visible)
        return false;
    // The paging actions stop at the first and last page, while Confirm on the last page closes
    // the paper.
    switch (action) {
    case UIAction::Left:
    case UIAction::PageUp:
    case UIAction::ScrollUp:
    case UIAction::ScrollLeft:
        previousPage();
        break;
    case UIAction::Right:
    case UIAction::PageDown:
    case UIAction::ScrollDown:
    case UIAction::ScrollRight:
        nextPage();
        break;
    case UIAction::Confirm:
        nextOrClose();
        break;
    case UIAction::Cancel:
        close();
        break;
    default:
        break;
    }
    return true;
}

bool PaperMenu::onEvent(AEvent& event)
{
    // Everything else is stopped by the barrier while shown.
    if (event.type != AEventType::KeyDown)
        return false;
    // The two page keys are mapped here directly, ahead of the general key dispatch.
    if (event.id == SDL_SCANCODE_PAGEUP)
        return onHandleUIAction(UIAction::PageUp);
    if (event.id == SDL_SCANCODE_PAGEDOWN)
        return onHandleUIAction(UIAction::PageDown);
    // Read before the dispatch, because the key may close the paper. The closing key then still
    // counts as handled and does not travel on.
    const bool shown = visible;
    return dispatchKeyAsUIAction(event, *this, false) || shown;
}

void PaperMenu::onChildClick(std::shared_ptr<Element> sender)
{
    // The clicked flag is cleared as it is tested, so one click acts once.
    if (!sender || !sender->testAndClearFlags(ElementFlags::kClicked))
        return;
    if (sender == previousButton)
        onHandleUIAction(UIAction::PageUp);
    else if (sender == nextButton)
        nextOrClose();
    else if (sender == closeButton)
        hide();
}
