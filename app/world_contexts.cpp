// What each part of the world is given: the scene's services, the rules'
// context, the hotspots' and the behaviours'. They refer to the world's own
// members, some of them built later in the constructor (only referred to
// here, never used).
#include "app/world.h"

#include "platform/video.h"

namespace qm {

// Runs while env is being built, so events, progress, lists and behaviours have to stay declared
// before env. The registry is still empty then; it goes in by address, and wireBehaviours fills it
// before the constructor ends.
SceneServices GameWorld::makeSceneServices() {
    // PlaySound drops its second argument: playSound gives the audio manager a fixed 1.0.
    return SceneServices{.base = {.graphics = machine.video,
                                  .log = basics.log,
                                  .clock = basics.clock,
                                  .random = basics.random,
                                  .frame = basics.frame,
                                  .options = basics.options},
                         .events = events,
                         .progress = progress,
                         .lists = lists,
                         .gameDir = folders.gameDir,
                         .behaviourRegistry = &behaviours,
                         .PlaySound = [this](const std::string& name, float) { playSound(name); },
                         .spriteMarker = looks.spriteMarker};
}

// Of the members named here only taskManager is declared after rules, so building the context must
// not call into the hints. The world passes itself as the controls while its constructor is still
// running, so those calls have to wait too.
RuleContext GameWorld::makeRuleContext() {
    // The inventory is null because the bar comes from the layouts, which LoadGui reads after
    // construction; code that uses hand.inventory before then has to expect null.
    return RuleContext{.core = {.events = events,
                                .vars = game.vars,
                                .progress = progress,
                                .lists = lists,
                                .log = basics.log,
                                .frame = basics.frame,
                                .clock = basics.clock,
                                .options = basics.options,
                                .state = state,
                                .gameDir = folders.gameDir},
                       .show = {.sound = sound,
                                .notes = notes,
                                .diary = diary,
                                .effects = effects,
                                .hints = taskManager,
                                .tutorials = &tutorials,
                                .ghost = &ghost,
                                .hintPointer = &cursor2},
                       .hand = {.holder = holder, .clicks = clicks, .inventory = nullptr},
                       .controls = *this,
                       .nav = &nav};
}

// Takes its base from env and refers to itemCodes, so both have to be built before hotspotEnv. The
// inventory starts as null here as in the rule context, and wireBehaviours adds the sceneCovered
// callback later.
HotspotEnv GameWorld::makeHotspotEnv() {
    return HotspotEnv{.base = env.base,
                      .scene = {.clicks = clicks,
                                .rules = itemCodes,
                                .cursor = cursor,
                                .curScene = lists.curScene,
                                .progress = progress,
                                .inventory = nullptr,
                                .effects = &effects},
                      .hotspotMarker = looks.hotspotMarker};
}

// The host starts with no callbacks: wireBehaviours sets those for the cursor, morph dialog, guide
// and close button, and connectGame sets SkipPenalty. font20 is null until wireBehaviours loads
// it, so a behaviour can't draw with it earlier. The puzzle states and morphs are the world's own,
// declared before this context.
BehaviourContext GameWorld::makeBehaviourContext() {
    return BehaviourContext{.core = {.log = basics.log,
                                     .clock = basics.clock,
                                     .random = basics.random,
                                     .frame = basics.frame,
                                     .options = basics.options,
                                     .events = events,
                                     .vars = game.vars,
                                     .lists = lists,
                                     .gameDir = folders.gameDir},
                            .show = {.graphics = machine.video,
                                     .sound = sound,
                                     .notes = notes,
                                     .diary = diary,
                                     .effects = effects,
                                     .tutorials = &tutorials,
                                     .font20 = nullptr},
                            .morphs = morphs,
                            .states = puzzleStates,
                            .host = {}};
}

}  // namespace qm
