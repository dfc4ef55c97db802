// Keyboard and mouse state as the game reads it. Backends and scripts push
// events in; the game reads positions, held states and hits (a hit is a press
// since the last read, and reading it clears it).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace qm {

enum class Key : std::uint8_t {
    Unknown = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Escape,
    Return,
    Backspace,
    Tab,
    Space,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Right,
    Up,
    Down,
    LeftAlt,
    RightAlt,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// Key names as scripts write them ("Escape", "Return", "Left Alt", "A", "F1").
Key keyFromName(std::string_view name);
std::string_view keyName(Key key);

enum class MouseButton : std::uint8_t { Left = 0, Right = 1, Middle = 2 };

// A game controller's buttons and sticks, by their place on the pad.
enum class PadButton : std::uint8_t { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, Count };
enum class PadStick : std::uint8_t { Left, Right };

// Pad button names as scripts write them ("a", "b", "start", "leftshoulder").
PadButton padButtonFromName(std::string_view name);
std::string_view padButtonName(PadButton button);

// A stick's deflection, each axis -1 (left, up) to 1 (right, down).
struct StickPosition {
    float x = 0, y = 0;
};

class InputState {
public:
    // --- pushed in ---
    void pushMouseMove(float virtualX, float virtualY) {
        mouseX_ = virtualX;
        mouseY_ = virtualY;
    }
    void pushMouseButton(MouseButton b, bool down);
    void pushWheel(int steps) { wheel_ += steps; }
    void pushKey(Key k, bool down);
    void pushText(std::string_view utf8);
    void pushPadButton(PadButton b, bool down);
    void pushStick(PadStick s, StickPosition at) { sticks_[idx(s)] = at; }
    // Forget every held button and key (the window lost focus).
    void releaseAll();

    // --- read by the game ---
    float mouseX() const { return mouseX_; }
    float mouseY() const { return mouseY_; }
    bool mouseDown(MouseButton b) const { return buttons_[idx(b)].down; }
    int mouseHit(MouseButton b) { return take(buttons_[idx(b)].hits); }
    int wheel() const { return wheel_; }
    bool keyDown(Key k) const { return keys_[idx(k)].down; }
    int keyHit(Key k) { return take(keys_[idx(k)].hits); }
    bool padDown(PadButton b) const { return pads_[idx(b)].down; }
    int padHit(PadButton b) { return take(pads_[idx(b)].hits); }
    StickPosition stick(PadStick s) const { return sticks_[idx(s)]; }
    // Next typed character (a Unicode code point), 0 when none is waiting.
    char32_t nextChar();
    void clearHits();

    // Running totals of presses and typed characters since the start, never
    // taken or cleared: a recorder compares them between frames to see every
    // press, even one released again within the same frame.
    std::uint32_t mousePresses(MouseButton b) const { return buttons_[idx(b)].presses; }
    std::uint32_t keyPresses(Key k) const { return keys_[idx(k)].presses; }
    std::uint32_t padPresses(PadButton b) const { return pads_[idx(b)].presses; }
    std::uint64_t charsTyped() const { return charsTyped_; }
    // The last `count` characters typed and not yet read, oldest first.
    std::u32string recentChars(std::size_t count) const;

private:
    struct Button {
        bool down = false;
        int hits = 0;
        std::uint32_t presses = 0;
        void set(bool nowDown) {
            if (nowDown && !down) ++hits, ++presses;
            down = nowDown;
        }
    };
    template <class E>
    static std::size_t idx(E e) {
        return static_cast<std::size_t>(e);
    }
    static int take(int& hits) {
        int h = hits;
        hits = 0;
        return h;
    }

    float mouseX_ = 0, mouseY_ = 0;
    int wheel_ = 0;
    std::array<Button, 3> buttons_{};
    std::array<Button, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<Button, static_cast<std::size_t>(PadButton::Count)> pads_{};
    std::array<StickPosition, 2> sticks_{};
    std::deque<char32_t> chars_;
    std::uint64_t charsTyped_ = 0;
};

// A text field that can hold the keyboard (the profile name). The input poll
// asks it every frame and, while it is typing, hands it the frame's keys.
// Backspace and Enter arrive already read: reading a hit clears it, and the
// poll has other readers for both.
class TextEntry {
public:
    virtual ~TextEntry() = default;
    virtual bool typing() const = 0;
    virtual void typeFrame(InputState& input, bool backspaceHit, bool enterHit) = 0;
};

}  // namespace qm
