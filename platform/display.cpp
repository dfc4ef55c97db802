// Backend-independent parts of Display.
#include "platform/display.h"

namespace qm {

bool Display::modeListed(int width, int height) const {
    for (const DisplayMode& m : modes())
        if (m.width == width && m.height == height) return true;
    return false;
}

}  // namespace qm
