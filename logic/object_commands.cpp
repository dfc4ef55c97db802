/*
 * Splits a command text at ":" and runs the handler its first field names, on one sprite. Handlers
 * change the sprite directly, and some also record the change in the progress so that it outlasts
 * the sprite's own fields. "show" and "give" are the link to the pick-up: they fill the shared
 * PickupState and block clicks, and "give" sets state 1, from which the pick-up steps carry the
 * object on.
 */
#include "logic/object_commands.h"

#include <sstream>
#include <string_view>

#include "base/log.h"
#include "base/text.h"
#include "logic/hints_api.h"
#include "logic/interaction_context.h"
#include "save/var_stack.h"
#include "scene/hotspot.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace {

// Default stream output is short: 0.5 gives "0.5", where std::to_string would give "0.500000".
std::string decimalText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// blendColor is "r g b a": keep the colour, replace the alpha.
void setBlendAlpha(Sprite& s, const std::string& alpha) {
    // Doubled spaces leave empty parts, which are dropped, and missing colours become 1.0: "0.5
    // 0.2" with alpha "0" ends as "0.5 0.2 1.0 0".
    std::vector<std::string> parts;
    for (const std::string& p : split(trim(s.imageMap.blendColor), ' ')) {
        if (!p.empty()) parts.push_back(p);
    }
    while (parts.size() < 3) parts.push_back("1.0");
    s.imageMap.blendColor = parts[0] + " " + parts[1] + " " + parts[2] + " " + alpha;
}

// Finds the owning pointer of a sprite known by reference. Null when it is not among the scene
// objects, which addFlying then ignores.
std::shared_ptr<Sprite> sharedFromLists(const SceneLists& lists, const Sprite& s) {
    for (const auto& p : lists.sceneObjects) {
        if (p.get() == &s) return p;
    }
    return nullptr;
}

// Keeps duplicates out of the flying list, judged by code for "show" and by name for "give".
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

// One object command as its verb's handler sees it: "verb:arg1:arg2".
struct Command {
    // All references: a Command lives for one handler call, and its texts are locals of
    // On_BO_Event.
    ObjectCommandContext& ctx;
    Sprite& s;
    const std::vector<std::string>& f;
    const std::string& arg1;
    const std::string& arg2;

    void missing(const char* what) const {
        ctx.log.line("Error - On_BO_Event - Object > " + s.name + " " + f[0] + ": " + what);
    }
    // False (and a log line) when fewer than `n` fields came with the verb.
    bool has(std::size_t n, const char* what) const {
        // The verb counts as a field, so one argument means n = 2.
        if (f.size() >= n) return true;
        missing(what);
        return false;
    }
};

void hide(const Command& k) {
    k.s.visible = 0;
    k.ctx.progress.setRO_Item(k.s.name, 0);
}

void show(const Command& k) {
    Sprite& s = k.s;
    // The item joins the flying list before it moves: its state stays as it was until "give"
    // starts the flight.
    if (s.class_ == "IO_Class" && s.receiver == 1) {
        k.ctx.clicks.block();
        addFlying(k.ctx.pickup, sharedFromLists(k.ctx.lists, s), true);
    }
    s.visible = 1;
    if (s.receiver != 0 && k.ctx.lists.itemWindow) {
        // A raw pointer without ownership; ReceiveItem clears it when this object arrives.
        k.ctx.pickup.receivedItem = &s;
        k.ctx.lists.itemWindow->visible = 1;
    }
    k.ctx.progress.setRO_Item(s.name, 1);
}

void give(const Command& k) {
    // A second "give" during the flight finds a state other than 0 and does nothing, and an item
    // already recorded as received is not given again.
    if (k.s.state == 0 && !k.ctx.progress.isIOFinished(k.s.name)) {
        k.ctx.clicks.block();
        k.s.state = 1;
        addFlying(k.ctx.pickup, sharedFromLists(k.ctx.lists, k.s), false);
    }
}

void rotate(const Command& k) {
    if (!k.has(3, "needs an angle and a speed")) return;
    // "rotate:INF:0.1" sets a lasting rotation of 0.1, while "rotate:90:2" sets the target 90 and
    // the speed 2.
    if (k.arg1 == "INF") {
        k.s.autoRotation = toFloat(k.arg2);
    } else {
        k.s.rotTarget = toFloat(k.arg1);
        k.s.rotSpeed = toFloat(k.arg2);
    }
}

void move(const Command& k) {
    const auto v = numbers(k.arg1, 4);
    if (!v) {
        k.ctx.log.line("Error - On_BO_Event - Object > " + k.s.name + " move: hast to receive 4 params");
        return;
    }
    // The last two numbers are an offset: "move:2,3,100,-50" from (300, 400) sets speed (2, 3) and
    // target (400, 350).
    k.s.speed() = {(*v)[0], (*v)[1]};
    k.s.target() = {k.s.position.x + (*v)[2], k.s.position.y + (*v)[3]};
}

void updateRO(const Command& k) {
    const std::vector<std::string> parts = split(k.arg1, ',');
    if (parts.size() != 2) return k.missing("has to receive 2 params");
    k.ctx.progress.updateROItem(k.s.name, toInt(parts[0]), parts[1]);
}

// The verbs of object commands. "stop", "Unlock" and unknown verbs have no
// effect.
struct Verb {
    std::string_view name;
    void (*run)(const Command&);
};

constexpr Verb kVerbs[] = {
    {"hide", hide},
    {"show", show},
    {"give", give},
    {"enable", [](const Command& k) { k.s.enabled = 1; }},
    {"disable", [](const Command& k) { k.s.enabled = 0; }},
    {"hint", [](const Command& k) { k.ctx.hints.ShowHintAtObject(k.s); }},
    {"alpha_on", [](const Command& k) { setBlendAlpha(k.s, "1.0"); }},
    {"alpha_off", [](const Command& k) { setBlendAlpha(k.s, "0"); }},
    {"SetAlpha",
     [](const Command& k) {
         if (k.has(2, "needs an alpha")) setBlendAlpha(k.s, k.arg1);
     }},
    {"alpha", [](const Command& k) { setBlendAlpha(k.s, decimalText(k.ctx.vars.LoadFloat(kAlphaVerbVariable))); }},
    {"playAnim",
     [](const Command& k) {
         if (k.has(2, "needs a sequence")) k.s.PlayAnim(k.arg1);
     }},
    {"setPos",
     [](const Command& k) {
         const auto xy = numbers(k.arg1, 2);
         if (!xy) return k.missing("has to receive 2 params");
         k.s.position = {(*xy)[0], (*xy)[1]};
     }},
    {"rotate", rotate},
    {"SetAngle",
     [](const Command& k) {
         if (k.has(2, "needs an angle")) k.s.rotation = toFloat(k.arg1);
     }},
    {"SetClass",
     [](const Command& k) {
         if (!k.has(2, "needs a class")) return;
         // The class changes even when the code is missing; the sprite then keeps its old code.
         k.s.class_ = k.arg1;
         if (k.f.size() > 2) k.s.code = k.arg2;
         else k.missing("needs a code; the code is kept");
     }},
    {"move", move},
    {"updateRO", updateRO},
};

}  // namespace

// Binds references into the rules' context and the pickup state, so both must outlive this object.
ObjectCommandContext::ObjectCommandContext(RuleContext& rules, PickupState& pickup)
      : progress(rules.core.progress),
        clicks(rules.hand.clicks),
        lists(rules.core.lists),
        hints(rules.show.hints),
        vars(rules.core.vars),
        log(rules.core.log),
        pickup(pickup) {}

// Sets the state and leaves the arrival to the next pick-up step, unlike the overload taking a
// PickupContext, which completes the arrival itself.
void FinishFlyingItems(PickupState& pickup) {
    for (const auto& item : pickup.flyingItems) item->state = 4;
}

void On_BO_Event(ObjectCommandContext& c, Sprite& s, const std::string& text) {
    const std::vector<std::string> f = split(text, ':');
    const std::string arg1 = f.size() > 1 ? f[1] : std::string();
    const std::string arg2 = f.size() > 2 ? f[2] : std::string();
    // Missing arguments reach the handler as empty texts and fields after the third are not passed
    // as arguments. An unknown verb falls out of the loop without a log line.
    for (const Verb& verb : kVerbs) {
        if (verb.name == f[0]) return verb.run(Command{c, s, f, arg1, arg2});
    }
}

}  // namespace qm
