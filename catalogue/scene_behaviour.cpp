/*
 * Gives scene scripts short calls onto the shared context, so that they seldom reach into its
 * services directly. Member helpers look up sprites, the clock and the owner's dynamic fields; the
 * script functions need only the context, so static routines can use them too. Object, command,
 * code, class and load requests are put on the event manager with a delay, whereas sounds, notes
 * and variables go straight to their service.
 */
#include "catalogue/scene_behaviour.h"

#include "behaviours/dynamic_fields.h"
#include "base/event_kinds.h"
#include "base/log.h"
#include "base/text.h"
#include "ports/notes_api.h"
#include "events/event_manager.h"
#include "logic/interaction_context.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "save/var_stack.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

Sprite* SceneBehaviour::owner() const { return dynamic_cast<Sprite*>(parent); }

// The result is a bare pointer that keeps nothing alive, so callers look the sprite up again by
// name and test for null.
Sprite* SceneBehaviour::find(const std::string& name) const { return ctx_.core.lists.findSprite(name).get(); }

std::int64_t SceneBehaviour::now() const { return ctx_.core.clock.millis(); }

const std::string& SceneBehaviour::sceneName() const { return ctx_.core.lists.curScene.sname; }

std::string SceneBehaviour::field(std::string_view key) const { return ExtraField(extraFields, key); }

// A key present with an empty value counts as absent, so it yields nullopt without a log line.
std::optional<float> SceneBehaviour::numberField(std::string_view key) const {
    const std::string text = field(key);
    if (text.empty()) return std::nullopt;
    std::optional<float> v = parseFloat(text);
    if (!v)
        ctx_.core.log.line("Error - " + parentName + ": dynamic field " + std::string(key) +
                           " is not a number: " + text);
    return v;
}

int SceneBehaviour::mouseDownField(int fallback) const {
    std::optional<float> v = numberField("mouseDown");
    // The cast drops the fraction, so "1.9" gives 1; text that is not a number is logged by
    // numberField and then gives the fallback.
    return v ? static_cast<int>(*v) : fallback;
}

namespace script {

void object(BehaviourContext& ctx, const std::string& command, int delay) {
    ctx.core.events.AddEvent(OBJECT_EVENT, command, delay);
}
void command(BehaviourContext& ctx, const std::string& word, int delay) {
    ctx.core.events.AddEvent(COMMAND_EVENT, word, delay);
}
void codeEvent(BehaviourContext& ctx, const std::string& code, const std::string& word, int delay) {
    ctx.core.events.AddCodeEvent(code, word, delay);
}
// Object and word travel as one string joined by a colon, as in the "H22_elevator:toggle" that
// H22_Class::wind posts.
void classEvent(BehaviourContext& ctx, const std::string& objectAndWord, int delay) {
    ctx.core.events.AddEvent(CLASS_EVENT, objectAndWord, delay);
}
void load(BehaviourContext& ctx, const std::string& scene, int delay) {
    ctx.core.events.AddEvent(LOAD_WINDOW_EVENT, "LOAD:" + scene, delay);
}
void play(BehaviourContext& ctx, const std::string& sound) { ctx.show.sound.PlaySnd(sound, 1.0f, 1); }
void note(BehaviourContext& ctx, const std::string& key) { ctx.show.notes.showText(key); }
int getInt(BehaviourContext& ctx, const std::string& name) { return ctx.core.vars.LoadInt(name); }
void setInt(BehaviourContext& ctx, const std::string& name, int value) { ctx.core.vars.SaveInt(name, value); }

// The path must be relative, because joining an absolute one would discard the game directory.
ImageRef loadImage(BehaviourContext& ctx, const std::string& path) {
    ImageRef img = ctx.show.graphics.loadImage((ctx.core.gameDir / path).string());
    if (!img) ctx.core.log.line("Error - Can't load image " + path);
    return img;
}
ImageRef loadStrip(BehaviourContext& ctx, const std::string& path, int cellW, int cellH, int frames) {
    // A failed load is logged and still returned, so callers must test the reference before
    // drawing.
    ImageRef img = ctx.show.graphics.loadAnimImage((ctx.core.gameDir / path).string(), cellW, cellH, 0, frames);
    if (!img) ctx.core.log.line("Error - Can't load image " + path);
    return img;
}

}  // namespace script

}  // namespace qm
