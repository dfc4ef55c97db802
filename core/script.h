// Input scripts: plain text, one command per line, '#' starts a comment,
// coordinates in virtual units. End-to-end tests and bug reproductions drive
// the game with them, so the grammar stays stable:
//   wait MS | move X Y | click X Y | rclick X Y | key NAME | hold NAME MS |
//   type TEXT | screenshot FILE | quit | press X Y | release X Y
// press holds the left button down at X Y until a release (moves between
// them drag): a drag-and-drop is "press", "move"s and "release".
// A key may carry held keys before it, joined by "+": "key Left Alt+Return"
// presses Left Alt and Return together and releases both in the next frame.
// Two more steer the window's focus: suspend (focus lost) and resume; and
// give CODE NAME (for bug reproductions) adds the item with that code (its
// pictures named NAME) to the inventory bar and takes it into the hand, as a
// player would. A game controller: pad BUTTON presses a button (a, b, x, y,
// back, start, leftshoulder, rightshoulder) and releases it in the next
// frame; stick X Y holds the left stick at that deflection (-1 to 1 each)
// until the next stick command, stick right X Y the right one.
// In place of X Y, move and click take a named point of the game: "click
// @hint" clicks where the hint last pointed, "click @item" opens the bar or
// takes from it the item the hint said fits there. The game names the point
// when the command runs; with no such point the command is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "math/math.h"
#include "platform/input.h"

namespace qm {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Move,
        Click,
        RightClick,
        KeyHit,
        Hold,
        Type,
        Screenshot,
        Quit,
        Suspend,
        Resume,
        Give,
        Pad,
        Stick,
        Press,
        Release
    };
    Kind kind = Kind::Wait;
    float x = 0, y = 0;
    int ms = 0;
    Key key = Key::Unknown;
    std::vector<Key> with;  // keys held down together with `key`
    PadButton pad = PadButton::Count;
    PadStick stick = PadStick::Left;
    std::string text;
    std::string anchor;  // a named point in place of x, y ("hint", "item")
    int line = 0;
};

// nullopt with "line N: reason" in *error for the first bad line.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string* error);

// What a script asks of the game beyond input.
struct ScriptRequests {
    std::vector<std::string> screenshots;  // files to write after this frame
    bool quit = false;
    std::optional<bool> suspend;  // set focus lost (true) or back (false)
    struct Item {
        std::string code, name;
    };
    std::vector<Item> give;  // items to put in the hand
};

// Plays a script against the input state, one call per frame. A click or key
// hit presses in one frame and releases in the next, so the game sees both the
// hit and the held state; wait and hold pause the script on the clock.
class ScriptPlayer {
public:
    // Where a named point lies now; nullopt when the game has none.
    using Anchors = std::function<std::optional<Vec2>(const std::string& name)>;
    explicit ScriptPlayer(std::vector<ScriptCommand> commands, Anchors anchors = {})
          : commands_(std::move(commands)), anchors_(std::move(anchors)) {}
    void update(std::int64_t nowMs, InputState& input, ScriptRequests& requests);
    bool finished() const { return next_ >= commands_.size() && !pendingRelease_; }

private:
    std::vector<ScriptCommand> commands_;
    Anchors anchors_;
    std::size_t next_ = 0;
    std::int64_t resumeAt_ = 0;
    bool started_ = false;
    bool pendingRelease_ = false;
    enum class Release { Mouse, Keys, Pad };
    Release release_ = Release::Mouse;
    PadButton releasePad_ = PadButton::Count;
    MouseButton releaseButton_ = MouseButton::Left;
    std::vector<Key> releaseKeys_;
};

}  // namespace qm
