/*
 * Shows talk text page by page beside a portrait on the left or right, and turns input into page
 * turns. init builds the parts from the layout and then loads the table that maps portrait numbers
 * to file names. Events and UI actions reach advance only while the dialog is running; advance
 * moves the page index and ends the loop after the last page. The label, the portraits and the
 * table may each be null, so they are tested before use.
 */
#include "menus/dialogs/talk/Dialog.h"

#include "engine/sprites/IMPImageFiles.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "ui/components/containers/ImageContainer.h"

#include <SDL3/SDL.h>

std::shared_ptr<Dialog> Dialog::createDefault()
{
    return std::make_shared<Dialog>();
}

Dialog::Dialog()
{
    name = "Dialog";
    setPriority(0);
    // While a constructor runs, a virtual call cannot reach an override in a derived class; the
    // qualified name makes that plain.
    Dialog::init();
}

Dialog::~Dialog()
{
    portraitTable.reset();
    leftPortrait.reset();
    rightPortrait.reset();
    textLabel.reset();
}

void Dialog::init()
{
    // Clearing first lets init run again on a dialog already built, with no text or pages left
    // over.
    Dialog::freeResource();
    loadMenu(kMenuPath);
    // A component of another type counts as missing.
    textLabel = std::dynamic_pointer_cast<TalkLabel>(getComponent("label"));
    leftPortrait = std::dynamic_pointer_cast<ImageContainer>(getComponent("head1"));
    rightPortrait = std::dynamic_pointer_cast<ImageContainer>(getComponent("head2"));
    applyChildLayout(-1);
    loadPortraitTable();
}

void Dialog::freeResource()
{
    portraitTable.reset();
    leftPortrait.reset();
    rightPortrait.reset();
    textLabel.reset();
    text.clear();
    leftPortraitFile.clear();
    rightPortraitFile.clear();
    pages.clear();
    ConfigDrivenPanel::freeResource();
}

void Dialog::loadPortraitTable()
{
    // Dropped before reading, so a failed read leaves no table and portraitFileName then returns
    // empty names.
    portraitTable.reset();
    FileBuffer buffer;
    std::int32_t size = 0;
    // An empty file is treated like a missing one.
    if (!File::readFileWithLimit(kPortraitTablePath, buffer, size, kPortraitTableReadLimit) || size < 1) {
        logMessage("no ini file: %s\n", kPortraitTablePath);
        return;
    }
    portraitTable = std::make_shared<INIReader>(INIReader::fromText(buffer.get()));
}

std::string Dialog::portraitFileName(std::int32_t index) const
{
    if (!portraitTable)
        return {};
    // The key is the number in decimal, so 12 looks up "12" under PORTRAIT; an absent key gives an
    // empty name.
    return portraitTable->getString("PORTRAIT", std::to_string(index), "");
}

namespace {

// The portrait sprite of the name, through the sprite loader and the file
// layer's path checks; empty for a missing or unreadable file.
IMPImagePtr loadPortraitImage(const std::string& file)
{
    return IMP::createIMPImage(std::string(Dialog::kPortraitFolder) + file, false);
}

}  // namespace

// One side shows at a time: both images are cleared before the new one is loaded. An empty name
// therefore just removes the portraits.
void Dialog::setPortrait(const std::string& file)
{
    leftPortraitFile = file;
    rightPortraitFile.clear();
    if (leftPortrait)
        leftPortrait->image.reset();
    if (rightPortrait)
        rightPortrait->image.reset();
    if (leftPortrait && !file.empty())
        leftPortrait->image = loadPortraitImage(file);
}

void Dialog::setRightPortrait(const std::string& file)
{
    leftPortraitFile.clear();
    rightPortraitFile = file;
    if (leftPortrait)
        leftPortrait->image.reset();
    if (rightPortrait)
        rightPortrait->image.reset();
    if (rightPortrait && !file.empty())
        rightPortrait->image = loadPortraitImage(file);
}

// A press first completes a line still being revealed, and only the next one turns the page. With
// two pages, the calls reveal page 0, show page 1, reveal it, then end the loop.
bool Dialog::advance()
{
    if (textLabel && !textLabel->finished) {
        textLabel->revealAll();
        return true;
    }
    // Raised before the test, so after the last page the index equals the page count, the state
    // onEventsDone looks for. Without a label the first call already ends the loop.
    ++pageIndex;
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (pageIndex >= 0 && static_cast<std::size_t>(pageIndex) < pages.size() && textLabel) {
        textLabel->setLines(pages[static_cast<std::size_t>(pageIndex)]);
        return true;
    }
    exitLoop(1);
    return true;
}

// Ends the loop without a further press when the index is already past the pages, for instance at
// index 0 with no pages.
void Dialog::onEventsDone()
{
    // A hidden or idle dialog keeps its last line; only its own loop ends.
    if (running && pageIndex >= 0 && static_cast<std::size_t>(pageIndex) >= pages.size())
        exitLoop(1);
}

bool Dialog::onEvent(AEvent& event)
{
    if (!running)
        return false;
    switch (event.type) {
    // A press or touch turns the page wherever it lands; its position is not looked at.
    case AEventType::MouseButtonDown:
    case AEventType::FingerDown:
        return advance();
    case AEventType::KeyDown:
        // Holding Space reads on at the key-repeat rate; other keys turn
        // once per press.
        if (event.id == SDL_SCANCODE_SPACE || event.repeat == 0)
            return advance();
        return false;
    default:
        return false;
    }
}

// Cancel counts as handled although it changes nothing; other actions are reported as not taken.
bool Dialog::onHandleUIAction(UIAction action)
{
    if (!running)
        return false;
    if (action == UIAction::Confirm)
        return advance();
    // A line cannot be skipped.
    return action == UIAction::Cancel;
}
