// The exit rules, run when the load of the next level starts; keyed by the
// scene left, in rule order; each receives the scene to come.
#include "logic/item_codes.h"
#include "logic/level_hooks.h"
#include "save/var_stack.h"
#include "scene/ghost.h"
#include "scene/scene_lists.h"

namespace qm {

using namespace rules;

namespace {

void leaveMeni(RuleContext& ctx, const std::string& to) {
    if (to == "options") return;
    if (getInt(ctx, "IsInCave")) ctx.show.sound.PlayMusicGroup(3, "");
    else ctx.show.sound.PlayMusicGroup(2, "Horror_House_02");
}

void leaveH0(RuleContext& ctx, const std::string& to) {
    if (to == "W1") {
        ctx.show.sound.setVol("H0_ambient", 0.5f, 0.01f);
    } else if (to == "W2") {
        ctx.show.sound.setVol("H0_ambient", 0.2f, 0.01f);
    } else if (to == "H5") {
        rules::play(ctx, "house_ambient1a");
        ctx.show.sound.StopSnd("H0_ambient", 0.01f);
    } else {
        ctx.show.sound.StopSnd("H0_ambient", 0.01f);
    }
}

// The ghost's room: leaving it ends the ghost.
void leaveH4(RuleContext& ctx, const std::string&) {
    if (ctx.show.ghost) ctx.show.ghost->ghostEnd = 1;
}

void leaveFinal(RuleContext& ctx, const std::string&) {
    ctx.core.lists.curScene.back = "Final";
    ctx.core.lists.curScene.sname = "Final";
    ctx.core.vars.SaveString("LVL", "Final");
}

}  // namespace

const std::vector<SceneRule>& levelExitRules() {
    static const std::vector<SceneRule> table = {
        {"meni", leaveMeni},
        {"H0", leaveH0},
        {"H4", leaveH4},
        {"Final", leaveFinal},
    };
    return table;
}

}  // namespace qm
