#include "logic/object_commands.h"

#include <sstream>

#include "core/frame_state.h"
#include "core/log.h"
#include "core/text.h"
#include "logic/hints_api.h"
#include "save/var_stack.h"
#include "scene/hotspot.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace {

std::string decimalText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// blendColor is "r g b a": keep the colour, replace the alpha.
void setBlendAlpha(Sprite& s, const std::string& alpha) {
    std::vector<std::string> parts;
    for (const std::string& p : split(trim(s.imageMap.blendColor), ' ')) {
        if (!p.empty()) parts.push_back(p);
    }
    while (parts.size() < 3) parts.push_back("1.0");
    s.imageMap.blendColor = parts[0] + " " + parts[1] + " " + parts[2] + " " + alpha;
}

std::shared_ptr<Sprite> sharedOf(const SceneLists& lists, const Sprite& s) {
    for (const auto& p : lists.sceneObjects) {
        if (p.get() == &s) return p;
    }
    return nullptr;
}

void addFlying(PickupState& pickup, const std::shared_ptr<Sprite>& s, bool sameCode) {
    if (!s) return;
    for (const auto& f : pickup.flyingItems) {
        if (sameCode ? f->code == s->code : f->name == s->name) return;
    }
    pickup.flyingItems.push_back(s);
}

// Numbers of a comma list; nullopt unless there are exactly `count`.
std::optional<std::vector<float>> numbers(const std::string& text, std::size_t count) {
    const std::vector<std::string> parts = split(text, ',');
    if (parts.size() != count) return std::nullopt;
    std::vector<float> out;
    for (const std::string& p : parts) out.push_back(toFloat(p));
    return out;
}

} // namespace

void FinishFlyingItems(PickupState& pickup) {
    for (const auto& item : pickup.flyingItems) item->state = 4;
}

void On_BO_Event(ObjectCommandContext& c, Sprite& s, const std::string& text) {
    RuleContext& ctx = c.rules;
    const std::vector<std::string> f = split(text, ':');
    const std::string& verb = f[0];
    const std::string arg1 = f.size() > 1 ? f[1] : std::string();
    const std::string arg2 = f.size() > 2 ? f[2] : std::string();
    auto missing = [&](const char* what) {
        ctx.log.line("Error - On_BO_Event - Object > " + s.name + " " + verb + ": " + what);
    };

    if (verb == "hide") {
        s.visible = 0;
        ctx.progress.setRO_Item(s.name, 0);
    } else if (verb == "show") {
        if (s.class_ == "IO_Class" && s.receiver == 1) {
            ctx.frame.menuBlocked = 1;
            addFlying(c.pickup, sharedOf(ctx.lists, s), true);
        }
        s.visible = 1;
        if (s.receiver != 0 && ctx.lists.itemWindow) {
            c.pickup.receivedItem = &s;
            ctx.lists.itemWindow->visible = 1;
        }
        ctx.progress.setRO_Item(s.name, 1);
    } else if (verb == "give") {
        if (s.state == 0 && !ctx.progress.isIOFinished(s.name)) {
            ctx.frame.menuBlocked = 1;
            s.state = 1;
            addFlying(c.pickup, sharedOf(ctx.lists, s), false);
        }
    } else if (verb == "enable") {
        s.enabled = 1;
    } else if (verb == "disable") {
        s.enabled = 0;
    } else if (verb == "hint") {
        ctx.hints.ShowHintAtObject(s.name, s.position.x, s.position.y);
    } else if (verb == "alpha_on") {
        setBlendAlpha(s, "1.0");
    } else if (verb == "alpha_off") {
        setBlendAlpha(s, "0");
    } else if (verb == "SetAlpha") {
        if (f.size() < 2) return missing("needs an alpha");
        setBlendAlpha(s, arg1);
    } else if (verb == "alpha") {
        setBlendAlpha(s, decimalText(ctx.vars.LoadFloat("H5a_Alpha")));
    } else if (verb == "playAnim") {
        if (f.size() < 2) return missing("needs a sequence");
        s.PlayAnim(arg1);
    } else if (verb == "setPos") {
        const auto xy = numbers(arg1, 2);
        if (!xy) return missing("has to receive 2 params");
        s.position = {(*xy)[0], (*xy)[1]};
    } else if (verb == "rotate") {
        if (f.size() < 3) return missing("needs an angle and a speed");
        if (arg1 == "INF") {
            s.autoRotation = toFloat(arg2);
        } else {
            s.rotTarget = toFloat(arg1);
            s.rotSpeed = toFloat(arg2);
        }
    } else if (verb == "SetAngle") {
        if (f.size() < 2) return missing("needs an angle");
        s.rotation = toFloat(arg1);
    } else if (verb == "SetClass") {
        if (f.size() < 2) return missing("needs a class");
        s.class_ = arg1;
        if (f.size() > 2) s.code = arg2;
        else missing("needs a code; the code is kept");
    } else if (verb == "move") {
        const auto v = numbers(arg1, 4);
        if (!v) {
            ctx.log.line("Error - On_BO_Event - Object > " + s.name + " move: hast to receive 4 params");
            return;
        }
        s.speed() = {(*v)[0], (*v)[1]};
        s.target() = {s.position.x + (*v)[2], s.position.y + (*v)[3]};
    } else if (verb == "updateRO") {
        const std::vector<std::string> parts = split(arg1, ',');
        if (parts.size() != 2) return missing("has to receive 2 params");
        ctx.progress.updateROItem(s.name, toInt(parts[0]), parts[1]);
    }
    // "stop", "Unlock" and unknown verbs: no effect.
}

} // namespace qm
