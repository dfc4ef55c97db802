// Whether the scene's hotspots take clicks. A flying item, a cut-scene or a
// closing close-up shuts the gate; the rule that shut it opens it again.
// The hotspot pass and the rules that ask "may the player click?" read it.
#pragma once

namespace qm {

class ClickGate {
public:
    void block() { blocked_ = true; }
    void unblock() { blocked_ = false; }
    bool blocked() const { return blocked_; }

private:
    bool blocked_ = false;
};

}  // namespace qm
