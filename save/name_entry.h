// Typing a profile name on the profiles screen. Run by the input poll every
// frame while the profiles screen's nameEntryActive is 1.
#pragma once

#include <string>

#include "platform/input.h"

namespace qm {

class PlayerManager;

// One frame of name entry: the letters of the text typed this frame (the
// platform's character input; control keys type none) are appended in lower
// case (at most 11 letters; a one-letter name becomes upper case at the end
// of the frame);
// Backspace (backspaceHit, taken by the poll) removes the last letter; Enter
// (enterHit, taken by the poll, which reads it for Alt+Enter too) commits the
// name unless another slot holds it already, then posts
// "LOAD:meni" (kind 9). The slot being typed into shows the typed name.
void TypeProfileName(PlayerManager& pm, InputState& input, bool backspaceHit, bool enterHit);
// What the player is told when the name typed is another profile's.
std::string takenNameNote(const std::string& name);
// What Enter or Apply on an empty name says.
inline constexpr const char* kNoNameNote = "Type a name for the new player first.";

// The profiles screen's name field as the input poll sees it: typing while
// the profiles screen says a name is being typed.
class ProfileNameEntry final : public TextEntry {
public:
    explicit ProfileNameEntry(PlayerManager& pm) : pm_(pm) {}
    bool typing() const override;
    void typeFrame(InputState& input, bool backspaceHit, bool enterHit) override {
        TypeProfileName(pm_, input, backspaceHit, enterHit);
    }

private:
    PlayerManager& pm_;
};

}  // namespace qm
