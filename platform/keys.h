// Virtual-key codes of the window procedure's key messages, and the keyboard
// state that any thread may read (the keys held down right now).
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// Letters and digits use their upper-case ASCII codes ('A' 0x41 .. 'Z' 0x5A,
// '0' 0x30 .. '9' 0x39); function key Fn is kKeyF1 + n - 1 (up to F12).
inline constexpr int kKeyBackspace = 0x08;
inline constexpr int kKeyTab = 0x09;
inline constexpr int kKeyReturn = 0x0D;
inline constexpr int kKeyShift = 0x10;
inline constexpr int kKeyControl = 0x11;
inline constexpr int kKeyAlt = 0x12;
inline constexpr int kKeyPause = 0x13;
inline constexpr int kKeyCapsLock = 0x14;
inline constexpr int kKeyEscape = 0x1B;
inline constexpr int kKeySpace = 0x20;
inline constexpr int kKeyPageUp = 0x21;
inline constexpr int kKeyPageDown = 0x22;
inline constexpr int kKeyEnd = 0x23;
inline constexpr int kKeyHome = 0x24;
inline constexpr int kKeyLeft = 0x25;
inline constexpr int kKeyUp = 0x26;
inline constexpr int kKeyRight = 0x27;
inline constexpr int kKeyDown = 0x28;
inline constexpr int kKeyInsert = 0x2D;
inline constexpr int kKeyDelete = 0x2E;
inline constexpr int kKeyNumpad0 = 0x60; // to kKeyNumpad0 + 9
inline constexpr int kKeyMultiply = 0x6A;
inline constexpr int kKeyAdd = 0x6B;
inline constexpr int kKeySubtract = 0x6D;
inline constexpr int kKeyDecimal = 0x6E;
inline constexpr int kKeyDivide = 0x6F;
inline constexpr int kKeyF1 = 0x70;

// One byte per virtual-key code; bit 0x80 set while the key is held.
using KeyboardState = std::array<std::uint8_t, 256>;
KeyboardState keyboardState();

} // namespace platform
