#include "logic/task_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/event_kinds.h"
#include "base/player_options.h"
#include "base/log.h"
#include "base/text.h"
#include "events/event_manager.h"
#include "logic/interaction_context.h"
#include "logic/level_hooks.h"
#include "logic/nav_manager.h"
#include "logic/scene_roles.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "ports/effects_api.h"
#include "ports/notes_api.h"
#include "save/var_stack.h"
#include "scene/cursor.h"
#include "scene/scene_lists.h"

namespace qm {

namespace {

constexpr const char* kHardcoreNote = "There is no hint in Hardcore mode !";
constexpr int kHardcoreMode = 3;
constexpr float kCanvasW = 1200, kCanvasH = 750;
// The sparkle: its library effect and sound, its area, its size limits, the
// link sparkle's size, how much larger it starts, how long it throws
// particles per unit of size, and how it shrinks.
constexpr const char* kSparkleEffect = "hint1";
constexpr const char* kSparkleSound = "hint1";
constexpr float kSparkleArea = 50;
constexpr float kMinScale = 0.7f, kMaxScale = 2.0f, kLinkScale = 1.5f;
constexpr float kStartZoom = 0.5f;
constexpr float kLifeSeconds = 1.7f;
constexpr int kZoomStepMs = 50;
constexpr float kZoomStep = 0.01f;
// The particles thrown last live this long after the throwing stops; then
// the effect goes.
constexpr int kFadeOutMs = 1500;
// The sparkle on a point a puzzle named (its next move, its skip button).
constexpr float kPointScale = 1.0f;
// Done tasks are written away one by one; a list with a long run of them (a
// damaged copy) would be written that many times in one hint, so past this
// many the rest go in one write.
constexpr std::size_t kMaxSavesPerHint = 32;
// Deep enough for any file the game ships; a hostile one stops there.
constexpr int kMaxLinkDepth = 64;

// "GO" (open until the player stands in the task's scene) leads the way into
// a scene where nothing is left to do but arrive, such as the closing one.
const std::array<const char*, 6> kTaskClasses{"IO", "SO", "SO-F", "SO-VAR", "CMP-S", "GO"};

// Children first, then below each child in turn.
XmlNode findElement(const XmlNode& start, const std::string& name, int depth = 0) {
    // The empty node returned here tests false, which is how callers recognise "not found".
    if (!start || depth > kMaxLinkDepth) return XmlNode();
    const std::vector<XmlNode> children = start.children();
    for (const XmlNode& c : children)
        if (c.name() == name) return c;
    // Each child's whole subtree is searched before the next child's, so a deep match under the
    // first child wins over a shallower one under the second.
    for (const XmlNode& c : children)
        if (XmlNode found = findElement(c, name, depth + 1)) return found;
    return XmlNode();
}

// A task's numbers: the state its test compares with (a lock, a flag, a
// counter, never below 0) and its weight. Beyond these a number is damage.
constexpr int kMaxTaskValue = 1000000;
constexpr float kMaxTaskWeight = 1000000;

struct ReadTask {
    Task task;
    std::string damage;  // which number is out of range, as read; "" when none
};

// A missing attribute reads as empty (0 for numbers).
ReadTask readTask(const XmlNode& e) {
    ReadTask r;
    Task& t = r.task;
    t.code = e.attrOr("code", "");
    t.level = e.attrOr("level", "");
    t.class_ = e.attrOr("class", "");
    t.varName = e.attrOr("var", "");
    t.text = e.text();
    const std::string val = e.attrOr("val", ""), weight = e.attrOr("weight", "");
    const std::optional<int> v = parseInt(val);
    const std::optional<float> w = parseFloat(weight);
    t.val = v ? *v : toInt(val);
    t.weight = w ? *w : toFloat(weight);
    if (!val.empty() && (!v || *v < 0 || *v > kMaxTaskValue)) r.damage = "val \"" + val + "\"";
    if (!weight.empty() && (!w || !std::isfinite(*w) || *w < 0 || *w > kMaxTaskWeight))
        r.damage += (r.damage.empty() ? "weight \"" : " and weight \"") + weight + "\"";
    for (const std::string& name : split(e.attrOr("target", ""), ' '))
        if (std::string_view n = trim(name); !n.empty()) t.targets.emplace_back(n);
    return r;
}

bool sameTask(const Task& a, const Task& b) { return a.code == b.code && a.level == b.level && a.class_ == b.class_; }

// The numbers of a damaged task: the game's own list's for the same task
// when it has one whole, else the nearest in range.
std::string mendNumbers(Task& t, const std::vector<Task>& own) {
    for (const Task& o : own) {
        if (!sameTask(o, t)) continue;
        t.val = o.val;
        t.weight = o.weight;
        return "the game's own list gives val " + std::to_string(t.val);
    }
    t.val = std::clamp(t.val, 0, kMaxTaskValue);
    t.weight = std::isfinite(t.weight) ? std::clamp(t.weight, 0.0f, kMaxTaskWeight) : 1.0f;
    return "val " + std::to_string(t.val) + " is used";
}

// The shortest text that reads back as the same number (a weight written to
// the task file must not lose digits each time the file is saved).
std::string numberText(float v) {
    // Infinity and NaN have no useful text in the file, so they are written as 0.
    if (!std::isfinite(v)) v = 0;
    // Whole numbers go out without a decimal point, 2.0 as "2"; the 1e9 limit keeps the cast
    // within a 32-bit long.
    if (v == std::floor(v) && std::fabs(v) < 1e9f) return std::to_string(static_cast<long>(v));
    char buf[32];
    // Tries six digits first and adds more until the text reads back equal: 0.7f stops at "0.7".
    // Nine significant digits are enough for any float, so the last try needs no check.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

std::string flag(bool b) { return b ? "1" : "0"; }

// Where a player sees the object: its middle when that pixel shows, else the
// showing pixel nearest to it (an object half behind a cover shows only a
// part, and only that part answers a click).
Vec2 visiblePoint(const Sprite& s) {
    const Vec2 middle = s.position;
    const ImageRef& image = s.image;
    if (!image || image->cellWidth <= 0 || image->cellHeight <= 0 || s.size.x <= 0 || s.size.y <= 0) return middle;
    constexpr std::uint8_t kShows = 128;
    const float kx = s.size.x / static_cast<float>(image->cellWidth),
                ky = s.size.y / static_cast<float>(image->cellHeight);
    const int cx = image->cellWidth / 2, cy = image->cellHeight / 2;
    if (image->alphaAt(s.frame, cx, cy) >= kShows) return middle;
    // Every other pixel: enough for a point to click on, cheap for any picture.
    const int step = std::max(1, std::max(image->cellWidth, image->cellHeight) / 128);
    std::optional<Vec2> best;
    float bestDistance = 0;
    for (int y = 0; y < image->cellHeight; y += step) {
        for (int x = 0; x < image->cellWidth; x += step) {
            if (image->alphaAt(s.frame, x, y) < kShows) continue;
            const float dx = static_cast<float>(x - cx) * kx, dy = static_cast<float>(y - cy) * ky;
            const float d = dx * dx + dy * dy;
            if (best && d >= bestDistance) continue;
            best = Vec2{middle.x + dx, middle.y + dy};
            bestDistance = d;
        }
    }
    return best.value_or(middle);
}

}  // namespace

bool isKnownTaskClass(const std::string& cls) {
    return std::find(kTaskClasses.begin(), kTaskClasses.end(), cls) != kTaskClasses.end();
}

// The pointer is borrowed from the scene lists, which keep ownership; do not hold it beyond the
// life of the hotspot.
SceneObject* FindHotspotByCode(const SceneLists& lists, const std::string& code) {
    for (const auto& h : lists.sceneHotspots)
        if (h->code == code) return h.get();
    return nullptr;
}

std::vector<Sprite*> FindSpritesByCodes(const SceneLists& lists, const std::vector<std::string>& codes) {
    std::vector<Sprite*> out;
    // Walking the sprites rather than the codes gives the result in scene order, and several
    // sprites sharing a code all come back.
    for (const auto& s : lists.sceneObjects)
        if (std::find(codes.begin(), codes.end(), s->code) != codes.end()) out.push_back(s.get());
    return out;
}

// The environment holds references, so the rule context, navigator, progress and random source
// must outlive the manager.
TaskManager::TaskManager(TaskEnv env) : env_(std::move(env)) {}

std::string TaskManager::currentScene() const { return env_.rules.core.lists.curScene.sname; }

// --- the task file -------------------------------------------------------------

bool TaskManager::readCopy(std::string* why) {
    tasks_.clear();
    rootName_ = "tasks";
    if (!files::exists(tasksPath_)) {
        *why = "no such file";
        return true;  // nothing to set aside
    }
    std::optional<XmlDocument> doc = XmlDocument::load(tasksPath_, why);
    if (!doc || !doc->root()) return false;
    rootName_ = doc->root().name();
    int skipped = 0;
    std::optional<std::vector<Task>> own;  // read when a task needs it
    for (const XmlNode& e : doc->root().children()) {
        if (e.name() != "task") {
            ++skipped;
            continue;
        }
        ReadTask r = readTask(e);
        if (!r.damage.empty()) {
            if (!own) own = templateTasks();
            env_.rules.core.log.line("Task list " + tasksPath_.string() + ": the task " + r.task.code + " of " +
                                     r.task.level + " has " + r.damage + " out of range; " + mendNumbers(r.task, *own));
        }
        tasks_.push_back(std::move(r.task));
    }
    // Only tasks are kept: the next save leaves the rest out.
    if (skipped > 0)
        env_.rules.core.log.line("Task list: " + std::to_string(skipped) + " elements that are no task skipped");
    return true;
}

std::vector<Task> TaskManager::templateTasks() const {
    std::vector<Task> out;
    if (env_.tasksTemplate.empty()) return out;
    std::optional<XmlDocument> doc = XmlDocument::load(env_.tasksTemplate);
    if (!doc || !doc->root()) return out;
    for (const XmlNode& e : doc->root().children("task")) {
        ReadTask r = readTask(e);
        if (r.damage.empty()) out.push_back(std::move(r.task));
        else  // no model for the copy's task
            env_.rules.core.log.line("Task list " + env_.tasksTemplate.string() + ": the task " + r.task.code + " of " +
                                     r.task.level + " has " + r.damage + " out of range");
    }
    return out;
}

void TaskManager::Load() {
    Log& log = env_.rules.core.log;
    hintTask_.reset();
    hintScene_.clear();
    tasks_.clear();
    const std::string name = env_.files.profileName ? env_.files.profileName() : std::string();
    if (name.empty()) {
        log.line("Error -  Something wrong PD.curent.name = Null ");
        return;
    }
    tasksPath_ = env_.files.profileCopy();
    std::string why;
    const bool missing = !files::exists(tasksPath_);
    if (missing || !readCopy(&why)) {
        // A missing copy is made, an unreadable one set aside and made again
        // from the template.
        if (!missing) log.line("Task list damaged: " + tasksPath_.string() + " (" + why + ")");
        if (env_.files.recreateCopy) env_.files.recreateCopy();
        if (!readCopy(&why)) log.line("Task list unreadable again: " + tasksPath_.string() + " (" + why + ")");
    }
    navLinksDoc_ = XmlDocument::load(env_.linksFile, &why);
    if (!navLinksDoc_ || !navLinksDoc_->root()) {
        navLinksDoc_.reset();
        log.line("Error Can't load  data/managed/navLinks.xml ");
    }
}

void TaskManager::Save() {
    XmlDocument doc;
    XmlNode root = doc.createRoot(rootName_.c_str());
    for (const Task& t : tasks_) {
        XmlNode e = root.addChild("task", t.text);
        e.setAttr("code", t.code);
        e.setAttr("level", t.level);
        e.setAttr("class", t.class_);
        e.setAttr("val", std::to_string(t.val));
        e.setAttr("var", t.varName);
        e.setAttr("weight", numberText(t.weight));
        if (!t.targets.empty()) {
            std::string names;
            for (const std::string& n : t.targets) names += (names.empty() ? "" : " ") + n;
            e.setAttr("target", names);
        }
    }
    std::string why;
    std::optional<std::string> bytes = doc.serializeChecked(&why);
    if (!bytes || tasksPath_.empty() || !files::writeFileAtomic(tasksPath_, *bytes)) {
        env_.rules.core.log.line("Error File Not Saved >> " + tasksPath_.string() +
                                 (why.empty() ? "" : " (" + why + ")"));
        return;
    }
    env_.rules.core.log.line("TaskManager.Save()");
}

// --- the open tests ------------------------------------------------------------

bool TaskManager::isOpen(const Task& t) {
    Log& log = env_.rules.core.log;
    if (t.class_ == "IO") return env_.progress.itemCount(t.level, t.code) > 0;
    if (t.class_ == "SO") {
        log.debug("Usao SO");
        log.console(t.code);
        return env_.progress.lockedState(t.code) == t.val;
    }
    if (t.class_ == "SO-F") {
        const int finished = env_.progress.finishedState(t.code);
        log.debug("Usao SO-F");
        log.console("SO-F  tsk.code: " + t.code + " val: " + std::to_string(t.val) + " = " + std::to_string(finished));
        return finished == 0;
    }
    if (t.class_ == "SO-VAR") {
        log.debug("Usao SO-VAR");
        log.console(t.varName);
        return env_.rules.core.vars.LoadInt(t.varName) == t.val;
    }
    if (t.class_ == "CMP-S") return env_.rules.core.vars.LoadInt(t.varName) < t.val;
    if (t.class_ == "GO") return currentScene() != t.level;
    log.line("Task list: unknown class \"" + t.class_ + "\" of the task " + t.code + " in " + t.level + "; dropped");
    return false;
}

void TaskManager::getNext() {
    if (tasks_.empty()) Load();
    dropPassedTasks();
    if (!tasks_.empty()) {
        const Task task = tasks_.front();
        DoOnHint(task);
    }
}

void TaskManager::dropPassedTasks() {
    Log& log = env_.rules.core.log;
    std::size_t removed = 0;
    bool unsaved = false;
    for (int loop = 1; !tasks_.empty(); ++loop) {
        log.debug("LOOP CNT = " + std::to_string(loop));
        const bool open = isOpen(tasks_.front());
        log.line("############ Set Task >> " + flag(open));
        log.line("");
        if (open) break;
        tasks_.erase(tasks_.begin());
        // Each removal is written at once, so a game cut short keeps every
        // goal it passed.
        if (++removed <= kMaxSavesPerHint) Save();
        else unsaved = true;
        log.line("setTask=False");
    }
    if (unsaved) Save();
}

// --- the hints -----------------------------------------------------------------

void TaskManager::ShowTask(const std::string& text) {
    if (env_.rules.core.options.gameMode < kHardcoreMode) env_.rules.show.notes.showText2(text);
}

void TaskManager::DoOnHint(const Task& task) {
    Log& log = env_.rules.core.log;
    const SceneLists& lists = env_.rules.core.lists;
    const std::string scene = currentScene();
    if (task.level == scene) {
        ShowTask(task.text);
        if (task.class_ == "IO" && task.targets.empty()) {
            const std::vector<Sprite*> found = FindSpritesByCodes(lists, {task.code});
            if (!found.empty()) {
                const Sprite& s = *found.front();
                log.debug(std::to_string(s.enabled) + " or " + std::to_string(s.visible));
                log.debug("IO >> " + std::to_string(s.enabled));
                ShowHintAtObject(s);
                hintTask_.reset();
                return;
            }
        } else {
            if (task.class_ == "SO-VAR") {
                const SceneObject* h = FindHotspotByCode(lists, task.code);
                log.debug(h ? "so.name=" + h->name + " so.code=" + h->code : "so=Null");
            }
            if (hintTargets(task)) {
                hintTask_.reset();
                return;
            }
        }
        // The target is not in the scene (yet): tried again after the next
        // change of scene, not every frame.
        log.line("Hint: the target " + task.code + " of the task is not in " + scene);
        hintScene_ = scene;
        return;
    }
    // Another scene: the route from here, one exit at a time. It is found
    // again from the scene the player stands in, so a detour cannot leave a
    // stale route behind.
    hintTask_ = task;
    env_.nav.FindPath(task.level, scene);
    const std::string nd = env_.nav.NextNode(scene);
    hintScene_ = scene;
    if (nd.empty()) {
        log.line("NavGraph Error - There is no links in path");
        log.line("Class : " + task.class_);
        log.line("Code : " + task.code);
        log.line("Level : " + task.level);
        hintTask_.reset();
        return;
    }
    log.line("nd=" + nd);
    FindNextLink(scene, nd);
}

bool TaskManager::ShowHint() {
    RuleContext& r = env_.rules;
    if (r.core.options.gameMode == kHardcoreMode) {
        r.show.notes.showText2(kHardcoreNote);
        return false;
    }
    Scene& scene = r.core.lists.curScene;
    if (scene.class_.empty()) scene.class_ = "InteractiveScene";
    if (scene.class_ == "HiddenScene" && scene.inventoryMode == 0) scene.class_ = "InteractiveScene";
    if (scene.class_ == "HiddenScene") {
        std::vector<std::string> items = env_.hintItems ? env_.hintItems() : std::vector<std::string>{};
        if (items.empty()) return false;
        const std::string last = env_.lastHintTarget ? env_.lastHintTarget() : std::string();
        const int n = static_cast<int>(items.size());
        std::string pick = items[static_cast<std::size_t>(env_.random.range(0, n - 1))];
        if (pick == last) {
            if (n == 1) return false;
            // Another one, each of the others as likely.
            items.erase(std::remove(items.begin(), items.end(), last), items.end());
            if (items.empty()) return false;
            pick = items[static_cast<std::size_t>(env_.random.range(0, static_cast<int>(items.size()) - 1))];
        }
        r.core.events.AddEvent(OBJECT_EVENT, pick + ":hint", 100);
        return true;
    }
    // A puzzle's scene follows the task list as well: its task points at the
    // puzzle's next move or its skip button.
    if (scene.class_ == "InteractiveScene" || scene.class_ == "PuzzleScene") {
        hintTask_.reset();
        env_.nav.path.clear();
        getNext();
        return true;
    }
    return false;
}

void TaskManager::Update() {
    if (!hintTask_ || hintScene_ == currentScene()) return;
    const Task task = *hintTask_;
    // A goal reached meanwhile (the player found the way alone) is no
    // longer guided to.
    if (!isOpen(task)) {
        hintTask_.reset();
        // Off the list at once: the closing scene has no hint button to ask.
        dropPassedTasks();
        return;
    }
    DoOnHint(task);
}

void TaskManager::FindNextLink(const std::string& level, const std::string& node) {
    Log& log = env_.rules.core.log;
    const XmlNode sceneNode = navLinksDoc_ ? findElement(navLinksDoc_->root(), level) : XmlNode();
    if (!sceneNode) {
        log.line("WARNING FindNextLink - Didn't find link node ! in level: " + level + "  node: " + node);
        return;
    }
    const XmlNode link = findElement(sceneNode, node);
    if (!link) {
        if (sceneNode.children().empty()) {
            GoBack(env_.rules);
            return;
        }
        log.line("WARNING FindNextLink - Can't find link in navLink.xml  level: " + level + "  link: " + node);
        return;
    }
    const std::optional<float> x = parseFloat(link.attrOr("x", ""));
    const std::optional<float> y = parseFloat(link.attrOr("y", ""));
    if (!x || !y || *x < 0 || *x > kCanvasW || *y < 0 || *y > kCanvasH) {
        log.line("navLinks: the exit from " + level + " to " + node + " is not a position on the canvas (x=\"" +
                 link.attrOr("x", "") + "\" y=\"" + link.attrOr("y", "") + "\")");
        return;
    }
    ShowHintAtLink(*x, *y);
}

// --- the sparkle -----------------------------------------------------------------

void TaskManager::startSparkle(float x, float y, float scale, bool sceneTuned) {
    RuleContext& r = env_.rules;
    destroyHintSparkle();
    hintScale_ = scale;
    hintZoom_ = scale + kStartZoom;
    hintLife_ = kLifeSeconds / scale;
    float alpha = 1;
    if (sceneTuned) {
        for (const SceneSparkle& s : sceneRoles().strongSparkle) {
            if (currentScene() != s.scene) continue;
            hintLife_ = s.life;
            alpha = s.alpha;
        }
    }
    std::optional<BlendMode> blend;
    if (sceneTuned) {
        for (const SceneSparkle& s : sceneRoles().strongSparkle)
            if (currentScene() == s.scene) blend = s.blend;
    }
    hintTime_ = zoomStepTime_ = r.core.clock.millis();
    hintEffect_ = r.show.effects.CreateEffect(kSparkleEffect, x, y, kSparkleArea, kSparkleArea, 1);
    if (hintEffect_) {
        r.show.effects.setEffectZoom(*hintEffect_, hintZoom_);
        if (alpha != 1) r.show.effects.setEffectAlpha(*hintEffect_, alpha);
        if (blend) r.show.effects.setEffectBlendMode(*hintEffect_, *blend);
        emitting_ = true;
    }
    lastHint_ = HintMark{x, y, "", lastHint_.serial + 1};
    followed_ = 0;
    r.core.log.line("Hint sparkle at " + numberText(x) + " " + numberText(y) + " size " + numberText(scale));
    r.show.sound.PlaySnd(kSparkleSound, 1.0f, 0);
}

void TaskManager::ShowHintAtObject(const Sprite& sprite) {
    const float scale = std::clamp(std::max(sprite.size.x, sprite.size.y) / 150.0f, kMinScale, kMaxScale);
    startSparkle(sprite.position.x, sprite.position.y, scale, true);
    const Vec2 seen = visiblePoint(sprite);
    if (seen.x != sprite.position.x || seen.y != sprite.position.y) {
        lastHint_.x = seen.x;
        lastHint_.y = seen.y;
        env_.rules.core.log.line("Hint points at " + numberText(seen.x) + " " + numberText(seen.y) + ", the part of " +
                                 sprite.name + " in view");
    }
}

void TaskManager::ShowHintAtHotspot(const SceneObject& h) {
    const int w = static_cast<int>(h.x1 - h.x0);
    const int hh = static_cast<int>(h.y1 - h.y0);
    const float x = h.x0 + static_cast<float>(w / 2), y = h.y0 + static_cast<float>(hh / 2);
    // The division is in whole numbers, unlike the one for sprites: sides below 150 give 0 and so
    // 0.7, 150 to 299 give 1, and 300 or more give 2.
    const float scale = std::clamp(static_cast<float>(std::max(w, hh) / 150), kMinScale, kMaxScale);
    startSparkle(x, y, scale, true);
}

bool TaskManager::hintTargets(const Task& task) {
    const SceneLists& lists = env_.rules.core.lists;
    const bool listed = !task.targets.empty();
    const std::vector<std::string> names = listed ? task.targets : std::vector<std::string>{task.code};
    for (const std::string& name : names) {
        const HintAnswer said = env_.behaviourHint ? env_.behaviourHint(name) : HintAnswer{};
        if (said.kind == HintAnswer::Kind::NothingNow) continue;
        if (said.kind == HintAnswer::Kind::At) {
            startSparkle(said.at.x, said.at.y, kPointScale, true);
            followed_ = said.follow;
            return true;
        }
        const SceneObject* h = FindHotspotByCode(lists, name);
        if (!h) {
            for (const auto& candidate : lists.sceneHotspots) {
                if (candidate->name != name) continue;
                h = candidate.get();
                break;
            }
        }
        if (h) {
            ShowHintAtHotspot(*h);
            // A place an item of the bar is used on: the hint says which.
            if (env_.barHolds && env_.barHolds(h->code)) {
                lastHint_.item = h->code;
                env_.rules.core.log.line("Hint: the item " + h->code + " from the bar fits there");
            }
            return true;
        }
        // A goal on an object that is no hotspot (a puzzle's piece): the
        // sparkle goes on the object of that name; of a list, only on one
        // the player can see.
        if (std::shared_ptr<Sprite> s = lists.findSprite(name)) {
            if (listed && !(s->visible && s->enabled)) continue;
            ShowHintAtObject(*s);
            return true;
        }
    }
    return false;
}

void TaskManager::ShowHintAtLink(float x, float y) {
    startSparkle(x, y, kLinkScale, false);
    if (Cursor* arrow = env_.rules.show.hintPointer) arrow->showHint(x, y);
}

void TaskManager::followHintTarget() {
    if (followed_ == 0) return;
    const Sprite* s = nullptr;
    for (const auto& obj : env_.rules.core.lists.sceneObjects)
        if (obj->uID == followed_) s = obj.get();
    if (!s || !s->visible) {
        // It went under: the point stays where it was last seen, and the
        // sparkle goes, or it would stay on whatever swims by.
        followed_ = 0;
        if (hintEffect_) env_.rules.show.effects.fadeOut(hintEffect_, kFadeOutMs);
        hintEffect_.reset();
        emitting_ = false;
        return;
    }
    lastHint_.x = s->position.x;
    lastHint_.y = s->position.y;
    if (hintEffect_) hintEffect_->setPosition(s->position.x, s->position.y);
}

void TaskManager::UpdateHintEffect() {
    followHintTarget();
    if (!hintEffect_) return;
    RuleContext& r = env_.rules;
    const std::int64_t now = r.core.clock.millis();
    if (now - zoomStepTime_ >= kZoomStepMs) {
        const auto steps = (now - zoomStepTime_) / kZoomStepMs;
        zoomStepTime_ += steps * kZoomStepMs;
        hintZoom_ = std::max(hintScale_, hintZoom_ - kZoomStep * static_cast<float>(steps));
    }
    r.show.effects.setEffectZoom(*hintEffect_, hintZoom_);
    const std::int64_t lifeMs = static_cast<std::int64_t>(hintLife_ * 1000.0f);
    if (emitting_ && now - hintTime_ >= lifeMs) {
        r.show.effects.setEffectAmount(*hintEffect_, 0);
        emitting_ = false;
    }
    if (hintEffect_->finished() || now - hintTime_ >= lifeMs + kFadeOutMs) destroyHintSparkle();
}

void TaskManager::destroyHintSparkle() {
    // Dropping the pointer alone would not end the effect if someone else shares it. Calling this
    // with no sparkle does nothing harmful, and the arrow shown for an exit is not touched.
    if (hintEffect_) hintEffect_->destroy();
    hintEffect_.reset();
    emitting_ = false;
}

}  // namespace qm
