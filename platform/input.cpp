// Input state bookkeeping and the key-name table scripts use.
#include "platform/input.h"
#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace qm {

namespace {

struct KeyNameEntry {
    Key key;
    std::string_view name;
};

// One row for each key except Unknown, hence Count - 1. Too many rows fail to compile, but a
// missing one compiles and leaves a trailing {Unknown, ""} row, so a new Key needs its row added
// here by hand.
constexpr std::array<KeyNameEntry, static_cast<std::size_t>(Key::Count) - 1> kKeyNames{{
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::Num0, "0"},
    {Key::Num1, "1"},
    {Key::Num2, "2"},
    {Key::Num3, "3"},
    {Key::Num4, "4"},
    {Key::Num5, "5"},
    {Key::Num6, "6"},
    {Key::Num7, "7"},
    {Key::Num8, "8"},
    {Key::Num9, "9"},
    {Key::Escape, "Escape"},
    {Key::Return, "Return"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::Space, "Space"},
    {Key::Delete, "Delete"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::PageUp, "PageUp"},
    {Key::PageDown, "PageDown"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::LeftAlt, "Left Alt"},
    {Key::RightAlt, "Right Alt"},
    {Key::LeftShift, "Left Shift"},
    {Key::RightShift, "Right Shift"},
    {Key::LeftCtrl, "Left Ctrl"},
    {Key::RightCtrl, "Right Ctrl"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
}};

// Compares byte by byte, so "left alt" matches "Left Alt" but "LeftAlt" fails on length, 7 against
// 8. The casts matter because tolower is undefined for negative char values.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct PadNameEntry {
    PadButton button;
    std::string_view name;
};
// PadButton has no Unknown, so the table has Count rows. A forgotten row would become {A, ""}, and
// an empty name would then resolve to button A.
constexpr std::array<PadNameEntry, static_cast<std::size_t>(PadButton::Count)> kPadNames{{
    {PadButton::A, "a"},
    {PadButton::B, "b"},
    {PadButton::X, "x"},
    {PadButton::Y, "y"},
    {PadButton::Back, "back"},
    {PadButton::Start, "start"},
    {PadButton::LeftShoulder, "leftshoulder"},
    {PadButton::RightShoulder, "rightshoulder"},
}};

}  // namespace

std::string_view padButtonName(PadButton button) {
    for (const PadNameEntry& e : kPadNames)
        if (e.button == button) return e.name;
    return "";
}

// Count means no match. pushPadButton drops it, but padDown, padHit and padPresses index with it
// unchecked, so compare with Count before calling those.
PadButton padButtonFromName(std::string_view name) {
    for (const PadNameEntry& e : kPadNames)
        if (equalsIgnoreCase(e.name, name)) return e.button;
    return PadButton::Count;
}

// Unknown is harmless to the readers: it has its own slot in keys_, which pushKey refuses to set.
Key keyFromName(std::string_view name) {
    for (const KeyNameEntry& e : kKeyNames)
        if (equalsIgnoreCase(e.name, name)) return e.key;
    return Key::Unknown;
}

std::string_view keyName(Key key) {
    for (const KeyNameEntry& e : kKeyNames)
        if (e.key == key) return e.name;
    return "";
}

// There is no range check, so b must be one of the three enumerators. A hit counts only on the
// change from up to down: down, down, up, down gives 2 hits.
void InputState::pushMouseButton(MouseButton b, bool down) { buttons_[idx(b)].set(down); }

void InputState::pushKey(Key k, bool down) {
    if (k == Key::Unknown || k >= Key::Count) return;
    keys_[idx(k)].set(down);
}

void InputState::pushPadButton(PadButton b, bool down) {
    if (b >= PadButton::Count) return;
    pads_[idx(b)].set(down);
}

void InputState::pushText(std::string_view utf8) {
    // The loop ends only because decodeUtf8 advances i; the step in the header counts characters,
    // not bytes.
    for (std::size_t i = 0; i < utf8.size(); ++charsTyped_) chars_.push_back(decodeUtf8(utf8, i));
}

std::u32string InputState::recentChars(std::size_t count) const {
    // Without this clamp the subtraction would step before begin(): asking for 5 with 3 waiting
    // returns those 3.
    count = std::min(count, chars_.size());
    return std::u32string(chars_.end() - static_cast<std::ptrdiff_t>(count), chars_.end());
}

// Unread hits, press totals and queued text survive; only held states and stick positions are
// reset.
void InputState::releaseAll() {
    for (Button& b : buttons_) b.down = false;
    for (Button& k : keys_) k.down = false;
    for (Button& p : pads_) p.down = false;
    sticks_ = {};
}

char32_t InputState::nextChar() {
    if (chars_.empty()) return 0;
    char32_t c = chars_.front();
    chars_.pop_front();
    return c;
}

// Held states and running totals stay, so a key held across this call gives no new hit until it is
// released and pressed again.
void InputState::clearHits() {
    for (Button& b : buttons_) b.hits = 0;
    for (Button& k : keys_) k.hits = 0;
    for (Button& p : pads_) p.hits = 0;
    chars_.clear();
}

}  // namespace qm
