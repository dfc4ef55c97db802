// The press rules: may an unlocked hotspot clicked without an item be
// pressed; keyed by code, in rule order. Every other code may.
#include "events/event_manager.h"
#include "logic/item_codes.h"

namespace qm {

using namespace rules;

namespace {

constexpr const char* kToolHouseNote = "H14_ToolHouse";
constexpr const char* kBoatNote = "H14_Boat";
constexpr const char* kPaddleNote = "H14_BoatPaddle";

bool pressH42Lock(RuleCall& c) {
    if (c.ctx.controls.h43Started()) return true;
    c.ctx.controls.startH43();
    play(c.ctx, "scary1");
    codeEvent(c.ctx, "H42-Lock", "Lock");
    return false;
}

bool pressH30Lock(RuleCall& c) {
    play(c.ctx, "rowing");
    return true;
}

bool pressH15Lock(RuleCall& c) {
    note(c.ctx, kToolHouseNote);
    return true;
}

// The cellar's lever takes the hand cursor while it can still move.
bool handCursor1331(RuleCall& c) { return getInt(c.ctx, "W3_State") <= 0; }

bool press1161(RuleCall& c) {
    if (getInt(c.ctx, "BoatActive") == 0) {
        c.ctx.core.events.AddEvent(LOAD_WINDOW_EVENT, "LOAD:H14w3", 0);
        note(c.ctx, kBoatNote);
    } else if (getInt(c.ctx, "BoatPaddle") == 0) {
        note(c.ctx, kPaddleNote);
    }
    return true;
}

}  // namespace

const std::vector<CheckRule>& pressRules() {
    static const std::vector<CheckRule> table = {
        {"H42-Lock", pressH42Lock},
        {"H30-Lock", pressH30Lock},
        {"H15-Lock", pressH15Lock, {kToolHouseNote}},
        {"1161", press1161, {kBoatNote, kPaddleNote}},
    };
    return table;
}

const std::vector<CheckRule>& handCursorRules() {
    static const std::vector<CheckRule> table = {
        {"1331", handCursor1331},
    };
    return table;
}

}  // namespace qm
