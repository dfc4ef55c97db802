// The item-code rules: whether an interaction with a hotspot may go on
// (CheckCode), what follows it (DoOnCode), what resting the pointer on a
// hotspot does (OnCodeHover), whether a hotspot may be pressed
// (CanPressCode), whether it shows the hand (HandCursorAllowed), a hotspot's
// down action (PressHotspot), the code events that unlock, lock and finish
// hotspots, and the action entries of a hotspot's entry list.
//
// Codes come as the code itself, "UL-" + code (examined without an item),
// "HIT-" + code (just unlocked) or "O-" + code (may this sprite be clicked);
// a code may end in ":" and a slot number. The rule tables themselves live in
// logic/rules/, one file per table, in rule order; a code without a rule
// passes CheckCode and does nothing in DoOnCode.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logic/interaction_context.h"
#include "scene/hotspot.h"

namespace qm {

// What a rule receives: the context, the slot number n (after ":"; 0 when
// none) and, for DoOnCode and OnCodeHover, the flag / the hover arguments.
struct RuleCall {
    RuleContext& ctx;
    int n = 0;
    int flag = 0;     // DoOnCode: for "UL-" codes 1 = the hotspot is locked
    int holding = 0;  // OnCodeHover
    int locked = 0;   // OnCodeHover
};

// The notes a rule may show by key, and the variables it stores, named here
// too so that the content check can ask the notes file for each note and
// count each variable as set (a rule counts for a game that has a hotspot of
// its code).
using RuleNotes = std::array<const char*, 2>;
using RuleVars = std::array<const char*, 2>;

template <typename Result>
struct CodeRule {
    std::string_view key;
    Result (*run)(RuleCall&);
    RuleNotes notes{};
    RuleVars sets{};
};
using CheckRule = CodeRule<bool>;
using ActionRule = CodeRule<void>;

// The tables (logic/rules/*.cpp), each in rule order.
const std::vector<CheckRule>& checkCodeRules();  // item_code_rules.cpp
const std::vector<ActionRule>& doOnCodeRules();  // item_code_rules.cpp
const std::vector<ActionRule>& hoverRules();     // hover_rules.cpp
const std::vector<CheckRule>& pressRules();      // press_rules.cpp
// Codes whose hand cursor follows a rule instead of the lock (press_rules.cpp).
const std::vector<CheckRule>& handCursorRules();
// Scenes whose hover rules also run while an item is held (hover_rules.cpp).
const std::vector<std::string_view>& scenesHoveredWithItem();
// Codes whose exit stays shut until the level on screen is completed
// (item_code_rules.cpp).
const std::vector<std::string_view>& codesWaitingForCompletedLevel();
// The hotspots, by scene and code, that put the arrow back when the pointer
// leaves them (hover_rules.cpp).
struct SceneCode {
    std::string_view scene;
    std::string_view code;
};
const std::vector<SceneCode>& arrowOnLeaveHotspots();

bool CheckCode(RuleContext& ctx, const std::string& code);
void DoOnCode(RuleContext& ctx, const std::string& code, int flag);
void OnCodeHover(RuleContext& ctx, const std::string& code, int holding, int locked);
bool CanPressCode(RuleContext& ctx, const std::string& code);
bool HandCursorAllowed(RuleContext& ctx, const std::string& code, int locked);
void PressHotspot(RuleContext& ctx, SceneObject& hotspot, const std::string& how);
// Code events (kind 12): "Unlock", "Lock", "Finish", "SetClass:<class>".
void Process_SceneObject_Event(RuleContext& ctx, SceneObject& hotspot, int kind, const std::string& action,
                               const std::string& code);
bool WaitsForCompletedLevel(const std::string& code);
bool ArrowOnLeave(const std::string& scene, const std::string& code);
// The held stack's count drops by one; at 0 it leaves the inventory.
void ConsumeHeldItem(RuleContext& ctx, const std::shared_ptr<inv_item>& item);
// One action entry of an entry list. `fromClick`: an entry without ":" is
// reported before it is skipped.
void RunActionEntry(RuleContext& ctx, const std::string& entry, bool fromClick);

// The rules as the hotspots call them.
class ItemCodes final : public HotspotRules {
public:
    explicit ItemCodes(RuleContext& ctx) : ctx_(ctx) {}
    bool CheckCode(const std::string& code) override { return qm::CheckCode(ctx_, code); }
    void DoOnCode(const std::string& code, int flag) override { qm::DoOnCode(ctx_, code, flag); }
    void OnCodeHover(const std::string& code, int holding, int locked) override {
        qm::OnCodeHover(ctx_, code, holding, locked);
    }
    bool CanPressCode(const std::string& code) override { return qm::CanPressCode(ctx_, code); }
    bool HandCursorAllowed(const std::string& code, int locked) override {
        return qm::HandCursorAllowed(ctx_, code, locked);
    }
    void PressHotspot(SceneObject& hotspot, const std::string& how) override { qm::PressHotspot(ctx_, hotspot, how); }
    void RunActionEntry(const std::string& entry, bool fromClick) override {
        qm::RunActionEntry(ctx_, entry, fromClick);
    }
    void ConsumeHeldItem(const std::shared_ptr<inv_item>& item) override { qm::ConsumeHeldItem(ctx_, item); }
    bool WaitsForCompletedLevel(const std::string& code) override { return qm::WaitsForCompletedLevel(code); }
    bool ArrowOnLeave(const std::string& scene, const std::string& code) override {
        return qm::ArrowOnLeave(scene, code);
    }

private:
    RuleContext& ctx_;
};

// Small helpers the rule tables share.
namespace rules {
int getInt(RuleContext& ctx, const std::string& name);
void setInt(RuleContext& ctx, const std::string& name, int value);
// Object command "name:verb[:args]" after `delay` ms.
void object(RuleContext& ctx, const std::string& command, int delay = 0);
void command(RuleContext& ctx, const std::string& word, int delay = 0);
void codeEvent(RuleContext& ctx, const std::string& code, const std::string& action, int delay = 0);
void note(RuleContext& ctx, const std::string& key);
void play(RuleContext& ctx, const std::string& sound);
// The current scene's short name, cut at its first "-".
std::string sceneBase(const RuleContext& ctx);
}  // namespace rules

}  // namespace qm
