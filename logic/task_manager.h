// The task list and the hint button's answers. The task list is an ordered
// list of goals (take an item, open a lock, bring a variable to a value),
// kept per profile in an XML file copied from the game's template; the first
// goal not yet reached is the current task. A hint shows the current task's
// text and a sparkle on its target when the target is in the scene on
// screen, or a sparkle and an arrow at the exit toward the task's scene,
// scene after scene, until that scene is reached. Tasks found done are taken
// out of the profile's file at once.
//
// In a hidden-object scene the hint sparkles on one of the objects still to
// find instead.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/xml.h"
#include "logic/hints_api.h"

namespace qm {

class AttachedEffect;
class NavManager;
class Random;
class SceneObject;
class Sprite;
struct RuleContext;
struct SceneLists;

// One goal, as read from a "task" element.
struct Task {
    std::string code;    // item, hotspot or object code the task is about
    std::string level;   // short name of the scene where it is done
    std::string class_;  // the test telling whether it is still open
    std::int32_t val = 0;
    float weight = 0;  // read and kept; no order depends on it
    std::string varName;
    std::int32_t posX = 0, posY = 0, radius = 0;  // not read
    std::string text;                             // shown to the player
    // What the hint points at when it is not `code` itself: object or
    // hotspot names (or hotspot codes), tried in order; the first one that
    // has something to show gets the sparkle. Empty: `code`.
    std::vector<std::string> targets;
};

// The task kinds and whether each is still open. Content and code agree on
// these names; anything else is never open.
bool isKnownTaskClass(const std::string& cls);

// What the open tests read from the current player's progress.
class TaskProgress {
public:
    virtual ~TaskProgress() = default;
    // Instances of the item with that code not yet taken in the level.
    virtual int itemCount(const std::string& level, const std::string& code) = 0;
    // The recorded locked and finished states of a hotspot; -1 unrecorded.
    virtual int lockedState(const std::string& code) = 0;
    virtual int finishedState(const std::string& code) = 0;
};

// The profile's copy of the task list.
struct TaskFiles {
    // The active profile's name ("" while none is loaded).
    std::function<std::string()> profileName;
    // Where the profile's copy lives.
    std::function<std::filesystem::path()> profileCopy;
    // Sets a damaged copy aside and copies the template again (also makes a
    // missing copy).
    std::function<void()> recreateCopy;
};

struct TaskEnv {
    RuleContext& rules;  // scheduler, variables, scene lists, notes, effects, sound, hint pointer
    NavManager& nav;
    TaskProgress& progress;
    Random& random;
    TaskFiles files;
    std::filesystem::path linksFile;  // the exits toward neighbouring scenes
    // The names of the hidden objects still to find in the scene.
    std::function<std::vector<std::string>()> hintItems;
    // The object whose pick-up started last (it is no hint any more).
    std::function<std::string()> lastHintTarget;
    // The game's own task list, the copy's source: a task of the copy with a
    // number out of range takes its numbers from there.
    std::filesystem::path tasksTemplate;
    // What the named object's behaviour says the hint should point at.
    std::function<HintAnswer(const std::string& object)> behaviourHint;
    // Whether the inventory bar holds an item with that code.
    std::function<bool(const std::string& code)> barHolds;
};

// Where the hint pointed last, and the bar's item that fits there ("" when
// the place needs none). `serial` grows with every sparkle.
struct HintMark {
    float x = 0, y = 0;
    std::string item;
    std::uint64_t serial = 0;
};

// The first hotspot with that code, or null.
SceneObject* FindHotspotByCode(const SceneLists& lists, const std::string& code);
// The scene's sprites whose code is in the list, in scene order.
std::vector<Sprite*> FindSpritesByCodes(const SceneLists& lists, const std::vector<std::string>& codes);

class TaskManager final : public HintsApi {
public:
    explicit TaskManager(TaskEnv env);

    // The profile's task list and the exit links; at start-up and whenever a
    // profile's progress was loaded.
    void Load();
    // Writes the task list whole to the profile's copy.
    void Save();
    // Takes done tasks off the list (saving after each) and hints the first
    // open one.
    void getNext();
    // Takes the passed goals off the front of the list, each removal saved.
    void dropPassedTasks();
    void DoOnHint(const Task& task);
    // The hint button: true when a hint was given (the button recharges).
    bool ShowHint();
    // Guidance goes on by itself in each scene the player enters (called
    // while a scene is up).
    void Update();
    void UpdateHintEffect();
    void FindNextLink(const std::string& level, const std::string& node);

    void ShowHintAtObject(const Sprite& sprite) override;
    void ShowHintAtHotspot(const SceneObject& hotspot);
    void ShowHintAtLink(float x, float y);
    void destroyHintSparkle() override;

    // Whether the task is still open for the current player.
    bool isOpen(const Task& task);
    const std::vector<Task>& tasks() const { return tasks_; }
    const std::optional<Task>& hintTask() const { return hintTask_; }
    const std::string& hintScene() const { return hintScene_; }
    const std::shared_ptr<AttachedEffect>& hintEffect() const { return hintEffect_; }
    float hintScale() const { return hintScale_; }
    float hintZoom() const { return hintZoom_; }
    float hintLife() const { return hintLife_; }
    const std::filesystem::path& tasksPath() const { return tasksPath_; }
    const HintMark& lastHint() const { return lastHint_; }

private:
    // Reads the profile's copy; false when it is there but unusable.
    bool readCopy(std::string* why);
    // The tasks of the game's own list whose numbers are whole.
    std::vector<Task> templateTasks() const;
    void startSparkle(float x, float y, float scale, bool sceneTuned);
    // Sparkles the first of the task's targets in this scene that has
    // something to show; false when none has.
    bool hintTargets(const Task& task);
    void ShowTask(const std::string& text);
    // The hint's point (and sparkle) moves with the sprite it follows.
    void followHintTarget();
    std::string currentScene() const;

    TaskEnv env_;
    std::filesystem::path tasksPath_;
    std::string rootName_ = "tasks";
    std::vector<Task> tasks_;
    std::optional<XmlDocument> navLinksDoc_;
    std::optional<Task> hintTask_;
    std::string hintScene_;
    std::shared_ptr<AttachedEffect> hintEffect_;
    float hintScale_ = 1, hintZoom_ = 1.5f, hintLife_ = 0;
    std::int64_t hintTime_ = 0;      // when the sparkle started
    std::int64_t zoomStepTime_ = 0;  // the last shrink step
    bool emitting_ = false;
    HintMark lastHint_;
    std::int32_t followed_ = 0;  // uID of the moving sprite the hint points at
};

}  // namespace qm
