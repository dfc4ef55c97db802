// What each part of the world is given: the scene's services, the rules'
// context, the hotspots' and the behaviours'. They refer to the world's own
// members, some of them built later in the constructor (only referred to
// here, never used).
#include "app/world.h"

#include "platform/video.h"

namespace qm {

SceneServices GameWorld::makeSceneServices() {
    return SceneServices{.base = {.graphics = sv.video,
                                  .log = sv.log,
                                  .clock = sv.clock,
                                  .random = sv.random,
                                  .frame = sv.frame,
                                  .options = sv.options},
                         .events = events,
                         .progress = progress,
                         .lists = lists,
                         .gameDir = sv.gameDir,
                         .behaviourRegistry = &behaviours,
                         .PlaySound = [this](const std::string& name, float) { playSound(name); },
                         .spriteMarker = sv.spriteMarker};
}

RuleContext GameWorld::makeRuleContext() {
    return RuleContext{.core = {.events = events,
                                .vars = sv.vars,
                                .progress = progress,
                                .lists = lists,
                                .log = sv.log,
                                .frame = sv.frame,
                                .clock = sv.clock,
                                .options = sv.options,
                                .state = state,
                                .gameDir = sv.gameDir},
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

HotspotEnv GameWorld::makeHotspotEnv() {
    return HotspotEnv{.base = env.base,
                      .scene = {.clicks = clicks,
                                .rules = itemCodes,
                                .cursor = cursor,
                                .curScene = lists.curScene,
                                .progress = progress,
                                .inventory = nullptr,
                                .effects = &effects},
                      .hotspotMarker = sv.hotspotMarker};
}

BehaviourContext GameWorld::makeBehaviourContext() {
    return BehaviourContext{.core = {.log = sv.log,
                                     .clock = sv.clock,
                                     .random = sv.random,
                                     .frame = sv.frame,
                                     .options = sv.options,
                                     .events = events,
                                     .vars = sv.vars,
                                     .lists = lists,
                                     .gameDir = sv.gameDir},
                            .show = {.graphics = sv.video,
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
