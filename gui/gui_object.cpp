/*
 * Holds the behaviour GUI objects share: passing values down to descendants, showing and hiding,
 * and the clock-driven motion, fade and frame sequence. The two tick helpers may be called at any
 * frame rate, since each keeps its own last time and returns early until its interval has passed.
 */
#include "gui/gui_object.h"

#include "base/text.h"
#include "gui/gui_context.h"
#include "platform/clock.h"

namespace qm {

namespace {
constexpr std::int64_t kMotionTick = 30;
}

std::vector<std::string> SplitSequence(const std::string& text) {
    std::vector<std::string> out;
    // Empty parts are dropped, so stray spaces never count as frames.
    for (std::string& part : split(trim(text), ' ')) {
        if (!part.empty()) out.push_back(std::move(part));
    }
    return out;
}

void GuiObject::eventToChild(const std::string& childName, const std::string& kind,
                             const std::vector<std::string>& args) {
    for (const auto& child : children) {
        if (child->name == childName) {
            if (kind == "text" && !args.empty()) child->text = args[0];
            else if (kind == "color" && args.size() >= 3) {
                child->r = toInt(args[0]), child->g = toInt(args[1]), child->b = toInt(args[2]);
            } else if (kind == "alpha" && !args.empty()) child->a = toFloat(args[0]);
            // Ends the search at this level only; a match inside one child's subtree does not stop
            // the siblings after it from being searched.
            return;
        }
        if (!child->children.empty()) child->eventToChild(childName, kind, args);
    }
}

void GuiObject::addClickPoints(std::vector<Vec2>& out) const {
    if (!takesClicks() || alpha <= 0) return;
    const float x = resolvedX(), y = resolvedY();
    if (image) {
        if (mouseEvent == 1) out.push_back({x, y});  // pictures are drawn about their centre
    } else {
        // A box answers a pointer 40 units left of and 15 above its area.
        out.push_back({x + width / 2 - 40, y + height / 2 - 15});
    }
}

void GuiObject::Show() {
    showGui = 1;
    Start();
    for (const auto& child : children) {
        child->showGui = 1;
        child->Start();
    }
}

void GuiObject::Hide() {
    showGui = 0;
    for (const auto& child : children) child->showGui = 0;
}

void GuiObject::MotionAndFadeTick() {
    const std::int64_t now = ctx_.clock.millis();
    // A late call still makes one step: after 100 ms the object moves once, not three times.
    if (now <= t1 + kMotionTick) return;
    t1 = now;
    auto moveAxis = [&](float& pos, float& speed, float target) {
        if (speed == 0) return;
        pos += speed;
        // Overshoot snaps to the target: 95 with speed 10 and target 100 reaches 105 and ends at
        // 100. Speed and position are settled before the callback, so a motion started by the
        // handler is not overwritten.
        if ((speed > 0 && pos >= target) || (speed < 0 && pos <= target)) {
            speed = 0;
            pos = target;
            ctx_.handle().MotionFinished(name);
        }
    };
    moveAxis(posY, speedY, targY);
    moveAxis(posX, speedX, targX);
    if (fade == 1) {
        alpha += 0.05f;
        if (alpha > 1.0f) alpha = 1.0f, fade = 0;
    } else if (fade != 0) {
        alpha -= 0.1f;
        if (alpha < 0.0f) {
            alpha = 0.0f, fade = 0, showGui = 0;
            ctx_.handle().FadedOut(name);
        } else {
            ctx_.handle().FadingOut(name, alpha);
        }
    }
}

void GuiObject::AnimationStep() {
    const std::int64_t now = ctx_.clock.millis();
    if (now <= lastTime + animSpeed) return;
    lastTime = now;
    if (cnt <= 0 || play != 1) return;
    ++idx;
    // With cnt 3, the step after index 2 goes to 0 when looping; otherwise it stays at 2 and play
    // is cleared.
    if (idx > cnt - 1) {
        if (looping == 1) idx = 0;
        else play = 0, idx = cnt - 1;
    }
    // The sequence names the picture to show: "0 2 1" at index 1 gives frame 2.
    frame = idx >= 0 && idx < static_cast<int>(seq.size()) ? toInt(seq[static_cast<std::size_t>(idx)]) : 0;
}

}  // namespace qm
