/*
 * Looks hotspot codes up in the rule tables and turns clicks, hovers and action entries into rule
 * calls or queued events. A code is usually split into its key and slot number, packed with its
 * arguments into a RuleCall, and handed to the first rule with that key; without a rule, a default
 * answer applies. Scene loads and object commands go through the event manager, while notes and
 * rules run at once. Code events come back through Process_SceneObject_Event, which changes the
 * hotspot and the saved progress together.
 */
#include "logic/item_codes.h"

#include <algorithm>
#include <cctype>

#include "base/log.h"
#include "base/text.h"
#include "ports/effects_api.h"
#include "ports/inventory_api.h"
#include "ports/notes_api.h"
#include "events/event_manager.h"
#include "logic/named_commands.h"
#include "save/var_stack.h"
#include "scene/mouse_holder.h"
#include "scene/scene_lists.h"

namespace qm {

namespace {

// "1103:2" -> code "1103", n 2; a code without ":" keeps n 0.
void splitSlot(std::string& code, int& n) {
    const auto colon = code.find(':');
    if (colon == std::string::npos) return;
    // The number is read before the resize, because the view looks into the same string that is
    // then cut.
    n = toInt(std::string_view(code).substr(colon + 1));
    code.resize(colon);
}

// The first row with an equal key wins, so table order decides between duplicates. The pointer
// leads into the table itself and is null when no row matches.
template <typename Rule>
const Rule* findRule(const std::vector<Rule>& table, const std::string& key) {
    for (const Rule& rule : table) {
        if (rule.key == key) return &rule;
    }
    return nullptr;
}

// A hotspot code in an action entry: a whole number of at least 1.
bool isHotspotCode(const std::string& field) {
    const std::optional<int> value = parseInt(field);
    // The trim comparison turns away a field with blanks around it, such as " 12"; "0" fails on
    // the range.
    return value && *value >= 1 && trim(field) == field;
}

}  // namespace

namespace rules {

int getInt(RuleContext& ctx, const std::string& name) { return ctx.core.vars.LoadInt(name); }
void setInt(RuleContext& ctx, const std::string& name, int value) { ctx.core.vars.SaveInt(name, value); }
void object(RuleContext& ctx, const std::string& command, int delay) {
    ctx.core.events.AddEvent(OBJECT_EVENT, command, delay);
}
void command(RuleContext& ctx, const std::string& word, int delay) {
    ctx.core.events.AddEvent(COMMAND_EVENT, word, delay);
}
void codeEvent(RuleContext& ctx, const std::string& code, const std::string& action, int delay) {
    ctx.core.events.AddCodeEvent(code, action, delay, CODE_EVENT, 0);
}
void note(RuleContext& ctx, const std::string& key) { ctx.show.notes.showText(key); }
void play(RuleContext& ctx, const std::string& sound) { ctx.show.sound.PlaySnd(sound, 1.0f, 1); }
std::string sceneBase(const RuleContext& ctx) {
    const std::string& s = ctx.core.lists.curScene.sname;
    return s.substr(0, s.find('-'));
}

}  // namespace rules

bool CheckCode(RuleContext& ctx, const std::string& codeIn) {
    if (codeIn == "O-") return true;
    // Compared with the code as it came in, before the slot is cut: a listed "1103" would not hold
    // back "1103:2".
    if (WaitsForCompletedLevel(codeIn) && !ctx.core.progress.isCurLevelCompleted()) return false;
    std::string code = codeIn;
    RuleCall call{ctx};
    splitSlot(code, call.n);
    const CheckRule* rule = findRule(checkCodeRules(), code);
    return rule ? rule->run(call) : true;
}

bool WaitsForCompletedLevel(const std::string& code) {
    const auto& codes = codesWaitingForCompletedLevel();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool ArrowOnLeave(const std::string& scene, const std::string& code) {
    for (const SceneCode& row : arrowOnLeaveHotspots())
        if (row.scene == scene && row.code == code) return true;
    return false;
}

void DoOnCode(RuleContext& ctx, const std::string& codeIn, int flag) {
    std::string code = codeIn;
    RuleCall call{ctx};
    call.flag = flag;
    // Prefixes stay in the key: "HIT-1103:2" looks up "HIT-1103" with n = 2.
    splitSlot(code, call.n);
    ctx.core.log.line("DoOnCode:" + code + "    " + std::to_string(flag));
    if (const ActionRule* rule = findRule(doOnCodeRules(), code)) rule->run(call);
}

void OnCodeHover(RuleContext& ctx, const std::string& codeIn, int holding, int locked) {
    if (ctx.hand.clicks.blocked()) return;
    // With an item in hand, only the listed scenes react to hovering. The full sname is compared,
    // so a name with a "-" part needs its own row.
    if (ctx.hand.holder.isHolding) {
        const auto& scenes = scenesHoveredWithItem();
        if (std::find(scenes.begin(), scenes.end(), ctx.core.lists.curScene.sname) == scenes.end()) return;
    }
    std::string code = codeIn;
    RuleCall call{ctx};
    call.holding = holding;
    call.locked = locked;
    splitSlot(code, call.n);
    if (const ActionRule* rule = findRule(hoverRules(), code)) rule->run(call);
}

// The code is looked up whole, without cutting a slot, so n stays 0 for these rules. A code
// without a rule may be pressed.
bool CanPressCode(RuleContext& ctx, const std::string& code) {
    RuleCall call{ctx};
    const CheckRule* rule = findRule(pressRules(), code);
    return rule ? rule->run(call) : true;
}

bool HandCursorAllowed(RuleContext& ctx, const std::string& code, int locked) {
    RuleCall call{ctx};
    // A rule's answer replaces the lock entirely: it can show the hand on a locked hotspot or
    // withhold it on an open one.
    if (const CheckRule* rule = findRule(handCursorRules(), code)) return rule->run(call);
    return locked == 0;
}

void PressHotspot(RuleContext& ctx, SceneObject& h, const std::string& how) {
    ctx.core.log.line("Navigation - " + h.extraFields);
    if (how != "down") return;
    // The target is the text before the first ";": "H5;door" gives "LOAD:H5". Without a ";" find
    // returns npos and substr keeps the whole text.
    const std::string first = h.extraFields.substr(0, h.extraFields.find(';'));
    if (h.class_ == HotspotClass::Navigation || h.class_ == HotspotClass::OpenScene) {
        ctx.core.events.AddEvent(LOAD_SCENE_EVENT, "LOAD:" + first, 0);
    } else if (h.class_ == HotspotClass::OpenWindow) {
        ctx.core.events.AddEvent(LOAD_WINDOW_EVENT, "LOAD:" + first, 0);
    } else if (h.class_ == HotspotClass::Standard) {
        // A standard hotspot passes its whole field text on, and the command is called directly
        // here instead of being queued.
        DoCommand(ctx, h.extraFields);
    }
}

void Process_SceneObject_Event(RuleContext& ctx, SceneObject& h, int kind, const std::string& action,
                               const std::string& code) {
    if (kind != CODE_EVENT) return;
    const std::vector<std::string> fields = split(action, ':');
    const std::string& verb = fields[0];
    auto dropEffect = [&h] {
        if (h.effect) h.effect->destroy();
        h.effect.reset();
    };
    if (verb == "Unlock") {
        // Finishing is final for unlocking: a later "Unlock" neither runs the "HIT-" rule nor
        // clears the lock.
        if (!h.finished) {
            if (code.find("-Lock") != std::string::npos) {
                // The old effect is ended before its pointer is replaced. The new one sits at the
                // hotspot's centre and takes its width: x0 = 100 and x1 = 180 give x = 140 and
                // size 80.
                if (h.effect) h.effect->destroy();
                h.effect = ctx.show.effects.CreateHoEffect((h.x0 + h.x1) / 2, (h.y0 + h.y1) / 2, h.x1 - h.x0);
            }
            // The "HIT-" rule runs before the lock is cleared here, so it still finds the hotspot
            // and the progress as they were.
            DoOnCode(ctx, "HIT-" + code, 0);
            h.locked = 0;
            ctx.core.progress.setLocked(code, 0);
        }
    } else if (verb == "Lock") {
        h.locked = 1;
        ctx.core.progress.setLocked(code, 1);
        dropEffect();
    } else if (verb == "Finish") {
        // A finished hotspot is also locked, and the finished flag then keeps "Unlock" from
        // opening it again.
        h.locked = 1;
        ctx.core.progress.SetFinished(code, 1, 1);
        h.finished = 1;
        dropEffect();
    } else if (verb == "SetClass") {
        if (fields.size() > 1) {
            const std::optional<HotspotClass> known = parseHotspotClass(fields[1]);
            if (!known) ctx.core.log.line("SetClass: unknown hotspot class \"" + fields[1] + "\" for " + h.name);
            // An unreadable class name still changes the hotspot: it becomes Unknown, for which
            // PressHotspot has no action.
            h.class_ = known.value_or(HotspotClass::Unknown);
        }
    }
    // Carries the lock over to the scene list's entry of the same name, in case h is a separate
    // object. Only the first match is updated, and only its lock.
    for (const auto& other : ctx.core.lists.sceneHotspots) {
        if (other->name == h.name) {
            other->locked = h.locked;
            break;
        }
    }
}

void ConsumeHeldItem(RuleContext& ctx, const std::shared_ptr<inv_item>& item) {
    if (!item) return;
    // The test keeps a count of 0 from going negative; such a stack is still removed below.
    if (item->cnt > 0) --item->cnt;
    item->lock = 0;
    if (item->cnt == 0 && ctx.hand.inventory) ctx.hand.inventory->removeStack(item);
}

// The order of the tests decides the meaning: a numeric first field makes a code event, then come
// "txt", "txtON" and "evn", and whatever is left is queued whole as an object command.
void RunActionEntry(RuleContext& ctx, const std::string& entry, bool fromClick) {
    if (entry.find(':') == std::string::npos) {
        if (fromClick) ctx.core.log.console(">>>> Error SO class: 'Standard' Script Error!");
        return;
    }
    const std::vector<std::string> f = split(entry, ':');
    if (isHotspotCode(f[0]) && !f[1].empty()) {
        ctx.core.events.AddCodeEvent(f[0], f[1], 0, CODE_EVENT, 0);
        // A third or fourth field also asks for a return to the back scene: "1103:Unlock:x:500"
        // queues the unlock now and the load with delay 500. The third field's text is not read.
        // The code event is already queued, so it goes ahead even when there is no back scene.
        if (f.size() == 3 || f.size() == 4) {
            const std::string& back = ctx.core.lists.curScene.back;
            if (back.empty()) {
                // Without a back scene the load would ask for a level with no name.
                ctx.core.log.line("Action entry " + entry + ": no back scene to return to");
                return;
            }
            const int delay = f.size() == 4 ? toInt(f[3]) : 0;
            ctx.core.events.AddEvent(LOAD_WINDOW_EVENT, "LOAD:" + back, delay);
        }
        return;
    }
    // A "txt" note tells why a hotspot is locked: after the item that opens
    // it (not a click) it would tell the opposite.
    if (!fromClick && equalsIgnoringCase(f[0], "txt")) return;
    if (equalsIgnoringCase(f[0], "txt") || equalsIgnoringCase(f[0], "txtON")) {
        ctx.show.notes.showText(f[1]);
        return;
    }
    if (equalsIgnoringCase(f[0], "evn")) {
        ctx.core.events.AddEvent(COMMAND_EVENT, f[1], 0);
        return;
    }
    ctx.core.events.AddEvent(OBJECT_EVENT, entry, 0);
}

}  // namespace qm
