// The item-code rules: CheckCode (may the interaction go on, one step of a
// multi-step use) and DoOnCode (what follows), keyed by code, in rule order.
// Only rows whose scripts the game design gives are here; scenes the game
// does not have get none.
#include "ports/tutorials_api.h"
#include "logic/item_codes.h"
#include "scene/mouse_holder.h"

namespace qm {

using namespace rules;

namespace {

constexpr const char* kNoTargetNote = "H41_NoTarget";
constexpr const char* kFireNote = "H41_fire";
constexpr const char* kBulbNote = "H20_bulb";
constexpr const char* kWebsSweptVar = "H5_Web_cnt";
constexpr const char* kWebsGoneVar = "H5_Web_End";
constexpr const char* kBulbVar = "H20_bulb";
constexpr const char* kFusesVar = "W4_fuseOn";
constexpr const char* kReelVar = "H18_State";

// ---- CheckCode -------------------------------------------------------------

bool check1315(RuleCall& c) {
    if (getInt(c.ctx, "P11_Decoded")) return true;
    note(c.ctx, kNoTargetNote);
    return false;
}

bool checkFinalLock(RuleCall& c) {
    if (getInt(c.ctx, "P11_FireOff")) return true;
    note(c.ctx, kFireNote);
    return false;
}

// The broom on the three cobwebs of the hall (demo scene H5): the first two
// sweeps keep the broom in hand, the third uses it up.
bool check1028(RuleCall& c) {
    const int swept = getInt(c.ctx, kWebsSweptVar);
    if (swept == 0 || swept == 1) {
        object(c.ctx, "H5_cobweb_" + std::to_string(swept + 1) + ":hide");
        play(c.ctx, "broom");
        setInt(c.ctx, kWebsSweptVar, swept + 1);
        c.ctx.hand.holder.keepInHand();
        return false;
    }
    if (swept == 2) {
        object(c.ctx, "H5_cobweb_3:hide");
        codeEvent(c.ctx, "1041", "Unlock");
        codeEvent(c.ctx, "1042", "Unlock");
        setInt(c.ctx, kWebsGoneVar, 1);
        codeEvent(c.ctx, "1028", "Finish");
    }
    return true;
}

// ---- DoOnCode --------------------------------------------------------------

// The house key on the door lock: the first item use of the tutorial.
void do1000(RuleCall& c) {
    if (c.ctx.show.tutorials) c.ctx.show.tutorials->Unload("UseItem");
    command(c.ctx, "TUT-sm", 3000);
    c.ctx.controls.movePointer(570, 500);
}

void hit1001(RuleCall& c) {
    play(c.ctx, "LockDoor");
    object(c.ctx, "H0_main_door_open:show");
}

// The bulb screwed in (scene H20; its lit room objects belong to that scene).
void do1016(RuleCall& c) {
    setInt(c.ctx, kBulbVar, 1);
    codeEvent(c.ctx, "1016", "Finish");
    codeEvent(c.ctx, "H20w-Lock", "Unlock", 2500);
    codeEvent(c.ctx, "H19-Lock", "Unlock", 2500);
}

void ul1016(RuleCall& c) {
    if (getInt(c.ctx, kBulbVar) == 0) note(c.ctx, kBulbNote);
}

// A fuse in one of the two sockets "1103:1" / "1103:2" (scene W4; the fuse
// pictures belong to that scene).
void do1103(RuleCall& c) {
    if (c.n != 1 && c.n != 2) return;
    codeEvent(c.ctx, "1103:" + std::to_string(c.n), "Finish");
    setInt(c.ctx, kFusesVar, getInt(c.ctx, kFusesVar) + 1);
}

// The sickle from the loft cuts the lashing of the boathouse reel (scene
// H18): the reel turns from then on.
void do1092(RuleCall& c) {
    play(c.ctx, "rope");
    object(c.ctx, "H18_lash:hide");
    if (getInt(c.ctx, kReelVar) == 0) setInt(c.ctx, kReelVar, 1);
}

}  // namespace

const std::vector<CheckRule>& checkCodeRules() {
    static const std::vector<CheckRule> table = {
        {"1315", check1315, {kNoTargetNote}},
        {"Final-Lock", checkFinalLock, {kFireNote}},
        {"1028", check1028, {}, {kWebsSweptVar, kWebsGoneVar}},
    };
    return table;
}

const std::vector<std::string_view>& codesWaitingForCompletedLevel() {
    // This way up opens once the level it leaves is done.
    static const std::vector<std::string_view> codes = {"1100"};
    return codes;
}

const std::vector<ActionRule>& doOnCodeRules() {
    static const std::vector<ActionRule> table = {
        {"1000", do1000},
        {"HIT-1001", hit1001},
        {"1016", do1016, {}, {kBulbVar}},
        {"UL-1016", ul1016, {kBulbNote}},
        {"1103", do1103, {}, {kFusesVar}},
        {"1092", do1092, {}, {kReelVar}},
    };
    return table;
}

}  // namespace qm
