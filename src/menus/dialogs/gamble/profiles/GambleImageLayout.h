#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Button;
class Element;
class ImageContainer;
class Label;

// The big-or-small image layout: component files under
// "ini\ui\littlegame\" made into children of the gamble menu. Each part is
// there only when its file is; the layout counts as complete with its six
// buttons. Every part is named as its file without ".ini" ("chipin").
struct GambleImageLayout {
    static constexpr const char* kFolder = "ini\\ui\\littlegame\\";

    // The table's pictures.
    std::shared_ptr<ImageContainer> openbg;    // behind the opened cup
    std::shared_ptr<ImageContainer> gambling;  // the closed cup while betting
    std::shared_ptr<ImageContainer> opening;   // the lifted cup
    std::array<std::shared_ptr<ImageContainer>, 3> dice;  // frame = face - 1
    std::shared_ptr<ImageContainer> gold;
    std::shared_ptr<ImageContainer> message;  // behind the message line
    std::shared_ptr<ImageContainer> playerFace;
    std::shared_ptr<ImageContainer> bossFace;  // the house banker
    std::shared_ptr<ImageContainer> luFace;    // the named opponent
    // The buttons, polled by the menu; the bet areas report their clicks.
    std::shared_ptr<Button> chipin;  // the main action
    std::shared_ptr<Button> quit;
    std::shared_ptr<Button> arrowUp;    // raise the bet
    std::shared_ptr<Button> arrowDown;  // lower the bet
    std::shared_ptr<Button> betBig;
    std::shared_ptr<Button> betSmall;
    // The money numbers and the message line.
    std::shared_ptr<Label> playerMoney;
    std::shared_ptr<Label> bankerMoney;
    std::shared_ptr<Label> betMoney;
    std::shared_ptr<Label> messageLine;

    // The six buttons the layout cannot do without are all there.
    bool hasEveryButton() const;
    // Every part that exists.
    std::vector<std::shared_ptr<Element>> parts() const;
    void clear() { *this = {}; }
};

// "ini\ui\littlegame\" + name.
std::string littleGamePath(std::string_view name);

// A component configured from its littlegame file and added to `parent`,
// when the file exists; else null. A button made here keeps its clicks
// for the parent to poll.
std::shared_ptr<Label> loadLittleGameLabel(Element& parent, std::string_view file);
std::shared_ptr<ImageContainer> loadLittleGameImage(Element& parent, std::string_view file, std::uint8_t priority);
std::shared_ptr<Button> loadLittleGameButton(Element& parent, std::string_view file);
// A bet area: a button without pictures from the file's [Init] Left, Top,
// Width, Height and Sound (played when pressed), silent on hover, that
// reports its clicks to `parent`.
std::shared_ptr<Button> loadLittleGameBetArea(Element& parent, std::string_view file);
