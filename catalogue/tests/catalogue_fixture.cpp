/*
 * Drives catalogue behaviours through simulated frames against recording services. CatalogueScene
 * fills the context, registers the catalogue and installs the event hooks; add attaches a
 * behaviour to each new sprite, and frame moves the clock, dispatches events and then runs the
 * sprites. FixtureSteps replaces drawing and hit testing, so clicks are aimed by sprite name.
 * ScratchGame offers a temporary folder for data files, which is separate from the context's
 * initial gameDir.
 */
#include "catalogue/tests/catalogue_fixture.h"

#include <unistd.h>

#include <fstream>

#include "behaviours/behaviour_driver.h"
#include "scene/class_event_queue.h"

#include <stdexcept>

namespace qm::test {

namespace {

// The sprite's own frame steps: no drawing, a hit on the named sprites.
class FixtureSteps final : public SpriteFrameSteps {
public:
    std::string clickTarget;
    // Must be set before testMouse runs, which uses it unchecked; CatalogueScene::frame does so.
    FrameState* frame = nullptr;
    void beforeDrawing(Sprite&) override {}
    void moveAndAnimate(Sprite&) override {}
    MouseContact testMouse(Sprite& s) override {
        // The added commas make only whole names match: a click on "lamp_on" is searched as
        // ",lamp_on," and does not hit a sprite named "lamp".
        if (s.useMouseEvents != 1 || ("," + clickTarget + ",").find("," + s.name + ",") == std::string::npos)
            return MouseContact::None;
        return frame->mouseHit ? MouseContact::Hit : MouseContact::Over;
    }
    void clickedWithoutBehaviour(Sprite&) override {}
    void drawSelf(Sprite&) override {}
    void afterDraw(Sprite&) override {}
};

}  // namespace

ScratchGame::ScratchGame() {
    static int counter = 0;
    // Process id and counter together keep test processes running side by side, and several
    // objects in one process, out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("qm_scratch_game_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data/managed");
}

ScratchGame::~ScratchGame() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    std::filesystem::remove_all(dir_, ec);
}

void ScratchGame::write(const std::string& relativePath, const std::string& text) const {
    const std::filesystem::path p = dir_ / relativePath;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

void ScratchGame::remove(const std::string& relativePath) const {
    std::error_code ec;
    std::filesystem::remove(dir_ / relativePath, ec);
}

// The services named here are declared before ctx in the class, so they are already constructed
// when it is filled; keep that order.
CatalogueScene::CatalogueScene(const std::string& sceneName)
      : ctx{.core = {.log = log,
                     .clock = clock,
                     .random = random,
                     .frame = frameState,
                     .options = options,
                     .events = events,
                     .vars = vars,
                     .lists = lists,
                     .gameDir = std::filesystem::path("/nonexistent-game")},
            .show = {.graphics = graphics,
                     .sound = sound_,
                     .notes = notes,
                     .diary = diary,
                     .effects = effects,
                     .tutorials = &tutorials,
                     .font20 = nullptr},
            .morphs = morphs,
            .states = states,
            .host = {}} {
    log.setQuiet(true);
    lists.curScene.sname = sceneName;
    options.gameMode = CASUAL_MODE;
    options.skipFillDivisorMs = 300;
    ctx.host.SkipPenalty = [this] { ++penalties; };
    RegisterCatalogue(catalogue);
    events.hooks.DoCommand = [this](const std::string& c) { commands.push_back(c); };
    events.hooks.On_BO_Event = [](EventReceiver& r, const std::string& action) {
        auto* s = dynamic_cast<Sprite*>(&r);
        if (!s) return;
        // Without a colon find gives npos and the whole action is the verb; "playAnim:hit" splits
        // into playAnim and "hit".
        const std::string verb = action.substr(0, action.find(':'));
        if (verb == "show") s->visible = 1;
        else if (verb == "hide") s->visible = 0;
        else if (verb == "enable") s->enabled = 1;
        else if (verb == "disable") s->enabled = 0;
        else if (verb == "playAnim") s->PlayAnim(action.substr(action.find(':') + 1));
    };
}

Sprite& CatalogueScene::add(const std::string& name, const std::string& cls, const std::string& fields, Vec2 position,
                            int frames, int w, int h) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->class_ = cls;
    s->dynamicFields = fields;
    s->position = position;
    s->size = {static_cast<float>(w), static_cast<float>(h)};
    s->uID = lists.nextId();
    // The cells lie side by side in one opaque white picture: the defaults give 6 x 40 = 240 by 40
    // pixels, 38400 bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * frames * h * 4), 255);
    s->image = graphics.createImage(w * frames, h, std::move(rgba), name);
    if (s->image) {
        s->image->cellWidth = w;
        s->image->cellHeight = h;
        s->image->frames = frames;
    }
    InitClass(*s, registry);
    lists.sceneObjects.push_back(s);
    // Takes a bare pointer while sceneObjects shares ownership of the sprite, so the two lists
    // belong together and endLevel empties both.
    lists.eventObjects.push_back(EventObject{s->uID, s->class_, s->code, s.get(), nullptr});
    return *s;
}

Sprite& CatalogueScene::sprite(const std::string& name) {
    auto s = lists.findSprite(name);
    if (!s) throw std::runtime_error("no sprite " + name);
    return *s;
}

void CatalogueScene::collectPosted() {
    for (const Event& e : events.EVENT_LIST()) {
        // The lists are scanned several times per frame; the event id lets each event be recorded
        // once.
        if (!seen_.insert(e.event_id).second) continue;
        std::string text = std::to_string(e.event_type) + " ";
        text += e.obj_code.empty() ? e.action : e.obj_code + " " + e.action;
        events_.push_back(text);
    }
}

void CatalogueScene::frame(int ms, const std::string& click, bool press) {
    clock.advance(ms);
    // Collected before Update, which may dispatch and drop waiting events, and again afterwards
    // for those posted during dispatch.
    collectPosted();
    events.Update();
    collectPosted();
    FixtureSteps steps;
    steps.clickTarget = click;
    steps.frame = &frameState;
    // With no name given, mouseHit stays as the caller left it, which is how clickAt gets its
    // click through.
    if (!click.empty()) frameState.mouseHit = press ? 1 : 0;
    RunQueueClassEvents queue(events);
    // A copy, so a behaviour that adds or removes sprites does not disturb the loop, and removed
    // ones stay alive until it ends.
    const auto sprites = lists.sceneObjects;
    for (const auto& s : sprites) {
        Sprite::LendFrameSteps lend(*s, steps);
        events.DeliverObjectEvents(*s);
        RunSceneObject(*s, queue, frameState.mouseHit != 0);
    }
    collectPosted();
    frameState.mouseHit = 0;
    ++frameState.frameCounter;
}

void CatalogueScene::clickAt(float x, float y) {
    frameState.mouseX = x;
    frameState.mouseY = y;
    frameState.mouseHit = 1;
    frame(16);
}

void CatalogueScene::run(int ms) {
    // Rounds up to whole frames: run(100) runs 7 of them and moves the clock 112 ms.
    for (int t = 0; t < ms; t += 16) frame(16);
}

void CatalogueScene::endLevel() {
    // Detaches them all before the lists are cleared, so a behaviour that looks up a sprite while
    // ending can still find it.
    for (const auto& s : lists.sceneObjects) DetachBehaviour(*s);
    lists.sceneObjects.clear();
    lists.eventObjects.clear();
}

}  // namespace qm::test
