// A fresh rule context over recording fakes: every call the rules make to
// sound, notes, tutorials, diary, effects, hints, inventory and the game's
// controls is kept, and the scheduler's pending list shows what was posted.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/frame_state.h"
#include "base/player_options.h"
#include "base/log.h"
#include "scene/click_gate.h"
#include "ports/effects_api.h"
#include "ports/diary_api.h"
#include "ports/inventory_api.h"
#include "ports/notes_api.h"
#include "ports/tutorials_api.h"
#include "events/event_manager.h"
#include "logic/hints_api.h"
#include "logic/nav_manager.h"
#include "logic/interaction_context.h"
#include "logic/item_codes.h"
#include "platform/clock.h"
#include "save/var_stack.h"
#include "scene/hotspot.h"
#include "scene/mouse_holder.h"
#include "scene/scene_lists.h"

namespace qm::test {

// Keeps progress in maps and writes each change to calls, so a test can check both the state the
// rules read back and the order of their changes. Filling so or taken directly prepares a state
// without a trace in calls.
class MemoryProgress final : public InteractionProgress {
public:
    void SetFinished(const std::string& code, int finished, int locked) override {
        // The parameters come as finished, locked, but the pair is stored the other way round:
        // SetFinished("x", 1, 0) stores {0, 1} and records "SetFinished x 1 0".
        so[code] = {locked, finished};
        calls.push_back("SetFinished " + code + " " + std::to_string(finished) + " " + std::to_string(locked));
    }
    void setLocked(const std::string& code, int locked) override {
        // For a code not yet known this creates the pair with finished 0.
        so[code].first = locked;
        calls.push_back("setLocked " + code + " " + std::to_string(locked));
    }
    // An unknown code reads 0, and the count check keeps the question from adding an entry.
    int isFinished(const std::string& code) override { return so.count(code) ? so[code].second : 0; }
    int isLocked(const std::string& code) override { return so.count(code) ? so[code].first : 0; }
    // One flag, not tied to a scene name, so it stays true across a change of scene.
    bool isCurLevelCompleted() override { return levelCompleted; }
    void setRO_Item(const std::string& name, int visible) override {
        calls.push_back("setRO_Item " + name + " " + std::to_string(visible));
    }
    void updateROItem(const std::string& name, int visible, const std::string& position) override {
        calls.push_back("updateROItem " + name + " " + std::to_string(visible) + " " + position);
    }
    // An entry counts whatever its value, so an item is made untaken by erasing it, not by storing
    // 0.
    bool isIOFinished(const std::string& name) override { return taken.count(name) > 0; }
    void setHO_Item(const std::string& name) override { calls.push_back("setHO_Item " + name); }
    // From here on isIOFinished is true for the name; the code goes into the record alone.
    void setIO_Item(const std::string& name, const std::string& code) override {
        taken[name] = 1;
        calls.push_back("setIO_Item " + name + " " + code);
    }
    void setLevelCompleted() override {
        levelCompleted = true;
        calls.push_back("setLevelCompleted");
    }

    std::map<std::string, std::pair<int, int>> so;  // code -> (locked, finished)
    std::map<std::string, int> taken;
    bool levelCompleted = false;
    std::vector<std::string> calls;
};

class RecordingControls final : public GameControls {
public:
    void openModeSelection() override { calls.push_back("openModeSelection"); }
    void quit() override { calls.push_back("quit"); }
    void movePointer(float x, float y) override {
        // The fraction is cut off, so 12.9 is recorded as 12.
        calls.push_back("movePointer " + std::to_string(int(x)) + " " + std::to_string(int(y)));
    }
    void setScreenShake(bool on) override { calls.push_back(on ? "shake on" : "shake off"); }
    void requestScreenshot() override { calls.push_back("screenshot"); }
    void setGuiText(const std::string& object, const std::string& text) override {
        calls.push_back("gui " + object + "=" + text);
    }
    void StartFluid(int colour) override { calls.push_back("StartFluid " + std::to_string(colour)); }
    void hideMorphDialog() override { calls.push_back("hideMorphDialog"); }
    bool h43Started() override { return h43; }
    void startH43() override {
        calls.push_back("startH43");
        // Read back by h43Started(), so a rule that asks first sees the start it made.
        h43 = true;
    }
    std::string currentProfileName() override { return "anna"; }

    bool h43 = false;

    std::vector<std::string> calls;
};

// Builds one RuleContext whose references point into this same object, so the fixture must stay
// where it was made and outlive any use of ctx. Tests inherit it or, for a clean state per case,
// make a local one.
struct RuleFixture {
    RuleFixture() {
        log.setQuiet(true);
        // Set here because the initializer of ctx below leaves nav out.
        ctx.nav = &nav;
        lists.curScene.name = lists.curScene.sname = "H0";
        // Code events reach the hotspot rules as in the game.
        events.hooks.Process_SceneObject_Event = [this](HotspotReceiver& h, int kind, const std::string& action,
                                                        const std::string& code) {
            // The cast gives null for a receiver that is no SceneObject, and the event is then
            // passed over.
            if (auto* hotspot = dynamic_cast<SceneObject*>(&h))
                Process_SceneObject_Event(ctx, *hotspot, kind, action, code);
        };
    }

    // Pending events as "kind|action|delay", code events as "12|code>action|delay".
    std::vector<std::string> posted() const {
        std::vector<std::string> out;
        // Reads without removing, so a second call gives the same events again.
        for (const Event& e : events.EVENT_LIST()) {
            std::string action = e.event_type == CODE_EVENT ? e.obj_code + ">" + e.action : e.action;
            // The delay is the event's own span and does not change as the clock moves on: an
            // event from 10000 to 13000 reads 3000.
            out.push_back(std::to_string(e.event_type) + "|" + action + "|" +
                          std::to_string(e.end_time - e.start_time));
        }
        return out;
    }
    // Registers the hotspot in both places where it is looked for: the scene list, which owns it
    // together with the caller, and the event list, which gets a bare pointer. The rectangle is
    // given by two corners, not by a corner and a size.
    std::shared_ptr<SceneObject> addHotspot(const std::string& name, const std::string& cls, const std::string& code,
                                            int locked, const std::string& entries, float x0 = 100, float y0 = 100,
                                            float x1 = 200, float y1 = 200) {
        auto h = std::make_shared<SceneObject>();
        h->name = name;
        // A class name the parser does not know becomes Unknown, while the event entry keeps the
        // text as given.
        h->class_ = parseHotspotClass(cls).value_or(HotspotClass::Unknown);
        h->code = code;
        h->locked = locked;
        h->extraFields = entries;
        h->x0 = x0, h->y0 = y0, h->x1 = x1, h->y1 = y1;
        h->uID = lists.nextId();
        lists.sceneHotspots.push_back(h);
        lists.eventObjects.push_back({h->uID, cls, code, nullptr, h.get()});
        return h;
    }
    // The same item goes into the bar and into the hand: hold("1018") gives one piece named
    // item1018.
    std::shared_ptr<inv_item> hold(const std::string& code, int count = 1) {
        auto item = std::make_shared<inv_item>();
        item->name = "item" + code;
        item->code = code;
        // The count has to fit 16 bits; 65536 would become 0.
        item->cnt = static_cast<std::uint16_t>(count);
        inventory.items.push_back(item);
        holder.PickUp(item, {600, 700});
        return item;
    }

    // Members are built in this order, and later ones take references to earlier ones: events
    // needs clock, log and lists, holder needs clock and frame, nav needs log, and ctx comes last.
    // Moving one up can hand out an object that is not built yet. Times in the tests count from
    // 10000.
    VirtualClock clock{10000};
    Log log;
    FrameState frame;
    Var_Stack vars;
    SceneLists lists;
    EventManager events{clock, log, lists.eventObjects};
    MemoryProgress progress;
    MouseHolder holder{clock, frame};
    RecordingSound sound;
    RecordingNotes notes;
    RecordingDiary diary;
    RecordingEffects effects;
    RecordingHints hints;
    RecordingControls controls;
    RecordingTutorials tutorials;
    RecordingInventory inventory;
    NavManager nav{log};
    InteractionState state;
    ClickGate clicks;
    PlayerOptions options;
    // Tutorials and inventory go in as addresses, the other fakes by name; gameDir is empty until
    // a test that needs files sets it.
    RuleContext ctx{.core = {.events = events,
                             .vars = vars,
                             .progress = progress,
                             .lists = lists,
                             .log = log,
                             .frame = frame,
                             .clock = clock,
                             .options = options,
                             .state = state,
                             .gameDir = {}},
                    .show = {.sound = sound,
                             .notes = notes,
                             .diary = diary,
                             .effects = effects,
                             .hints = hints,
                             .tutorials = &tutorials},
                    .hand = {.holder = holder, .clicks = clicks, .inventory = &inventory},
                    .controls = controls};
};

}  // namespace qm::test
