// A particle effect attached to a scene object: it follows the object and is
// destroyed with its level.
#pragma once

namespace qm {

class AttachedEffect {
public:
    virtual ~AttachedEffect() = default;
    virtual void setPosition(float x, float y) = 0;
    virtual bool finished() const = 0;
    virtual void destroy() = 0;
};

}  // namespace qm
