// The common base of the catalogue's behaviours: the context they work in,
// their owner as a sprite, and the few moves every scene script makes (post
// an object command, a named command, a code event or a level load; play a
// sound; show a note; read a dynamic-field key). The six hooks default to
// doing nothing, so a type defines only the ones it uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/behaviour_context.h"
#include "behaviours/cclass.h"
#include "logic/hints_api.h"

namespace qm {

class Sprite;

class SceneBehaviour : public CClass {
public:
    explicit SceneBehaviour(BehaviourContext& ctx) : ctx_(ctx) {}

    int OnLevelLoaded() override { return 0; }
    int Update() override { return 0; }
    int LateUpdate() override { return 0; }
    int OnLevelEnded() override { return 0; }
    int OnTargetPos() override { return 0; }
    int onEvent(const std::string&) override { return 0; }
    // Where a hint about this object should point (a puzzle's next move);
    // most objects leave it to the object itself.
    virtual HintAnswer hint() { return {}; }

protected:
    // The owner as the scene's sprite; null once detached (or for an owner
    // that is not a sprite, which the game never makes).
    Sprite* owner() const;
    Sprite* find(const std::string& name) const;
    std::int64_t now() const;
    const std::string& sceneName() const;
    // A dynamic-field value ("" when the key is absent).
    std::string field(std::string_view key) const;
    // A numeric dynamic field: nullopt when absent, and also (after a log
    // line naming the object) when the value is not a number.
    std::optional<float> numberField(std::string_view key) const;
    // "mouseDown": its integer when given, else `fallback`.
    int mouseDownField(int fallback) const;

    BehaviourContext& ctx_;
};

// The first behaviour of type T among the scene's objects (null when none).
// Module state names instances this way instead of keeping pointers that
// could outlive them.
template <class T>
T* FindBehaviour(BehaviourContext& ctx);

// The scene moves, shared by the behaviours and the puzzles' type-level
// routines (which run without an instance: the skip button calls them).
namespace script {
void object(BehaviourContext& ctx, const std::string& command, int delay = 0);
void command(BehaviourContext& ctx, const std::string& word, int delay = 0);
void codeEvent(BehaviourContext& ctx, const std::string& code, const std::string& word, int delay = 0);
void classEvent(BehaviourContext& ctx, const std::string& objectAndWord, int delay = 0);
// "LOAD:" + scene as a window load (kind 9).
void load(BehaviourContext& ctx, const std::string& scene, int delay = 0);
void play(BehaviourContext& ctx, const std::string& sound);
void note(BehaviourContext& ctx, const std::string& key);
int getInt(BehaviourContext& ctx, const std::string& name);
void setInt(BehaviourContext& ctx, const std::string& name, int value);
// A picture under the game directory ("data/images/..."); null after a log
// line when it is missing.
ImageRef loadImage(BehaviourContext& ctx, const std::string& path);
ImageRef loadStrip(BehaviourContext& ctx, const std::string& path, int cellW, int cellH, int frames);
}  // namespace script

}  // namespace qm

#include "scene/scene_lists.h"

template <class T>
T* qm::FindBehaviour(BehaviourContext& ctx) {
    for (const auto& s : ctx.core.lists.sceneObjects)
        if (auto* b = dynamic_cast<T*>(s->customClass.get())) return b;
    return nullptr;
}
