// Typing a profile name on the profiles screen. Run by the input poll every
// frame while FrameState::nameEntryActive is 1, in place of its other key
// handling.
#pragma once

namespace qm {

class InputState;
class PlayerManager;

// One frame of name entry: of the letter keys A to Z hit this frame the last
// in alphabetical order is appended in lower case (at most 11 letters, one
// per frame; a one-letter name becomes upper case at the end of the frame);
// Backspace (FrameState's backspaceHit, taken by the poll) removes the last
// letter; Enter (enterHit, taken by the poll, which reads it for Alt+Enter
// too) commits the name unless another slot holds it already, then posts
// "LOAD:meni" (kind 9). The slot being typed into shows the typed name.
void TypeProfileName(PlayerManager& pm, InputState& input, bool enterHit);

} // namespace qm
