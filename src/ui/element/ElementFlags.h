#pragma once

#include <cstdint>

// Bits of an element's flags word. Modal loops leave their result in it and
// components report their UI events in it; readers take the whole word with
// Element::takeFlags or Element::testAndClearFlags.
namespace ElementFlags {

// Results of a modal loop.
inline constexpr std::uint32_t kYes = 0x1;
inline constexpr std::uint32_t kNo = 0x2;
inline constexpr std::uint32_t kQuit = 0x2;  // the same bit as kNo
inline constexpr std::uint32_t kStartRefused = 0x4;
inline constexpr std::uint32_t kSave = 0x2000;
inline constexpr std::uint32_t kLoad = 0x4000;
inline constexpr std::uint32_t kBackToTitle = 0x200000;
inline constexpr std::uint32_t kSwitchResourcePack = 0x400000;

// UI events reported by components.
inline constexpr std::uint32_t kClicked = 0x8;
inline constexpr std::uint32_t kPressed = 0x10;
inline constexpr std::uint32_t kReleased = 0x20;
inline constexpr std::uint32_t kItemRightPressed = 0x40;
inline constexpr std::uint32_t kDragEnded = 0x200;
inline constexpr std::uint32_t kDropped = 0x800;
inline constexpr std::uint32_t kScrollChanged = 0x1000;
inline constexpr std::uint32_t kLongPressBegin = 0x8000;
inline constexpr std::uint32_t kLongPressEnd = 0x10000;

// What a cancelled pointer clears: every bit a pointer gesture can leave.
inline constexpr std::uint32_t kPointerEventMask = 0x19EF8;

}  // namespace ElementFlags
