// The demo's first room with its rules wired as the game wires them: the boat
// drifts across the mere by the entry rule's own object command, comes to rest
// and records where it rests; the next visit takes it back.
#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>

#include "base/text.h"
#include "logic/level_hooks.h"
#include "logic/object_commands.h"
#include "logic/tests/interaction/rule_fixture.h"
#include "scene/tests/scene_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

class DemoH0Rules : public testing::SceneFixture {
protected:
    DemoH0Rules() {
        const fs::path level = fs::path(QM_REPO_ROOT) / "demo/game/data/levels/H0.mfl";
        fs::copy_file(level, gameDir / "data/levels/H0.mfl");
        // Stand-in pictures of the sizes the level's image maps cut: a
        // sprite without its picture is neither drawn nor moved.
        const std::string text = files::readFile(level).value_or("");
        const std::regex sprite("<Sprite[^>]*>([\\s\\S]*?)</Sprite>");
        auto field = [](const std::string& record, const std::string& name, int fallback) {
            std::smatch m;
            const std::regex element("<" + name + ">([^<]*)</" + name + ">");
            return std::regex_search(record, m, element) ? std::max(1, toInt(m[1].str())) : fallback;
        };
        for (auto it = std::sregex_iterator(text.begin(), text.end(), sprite); it != std::sregex_iterator(); ++it) {
            const std::string record = (*it)[1].str();
            std::smatch name;
            if (!std::regex_search(record, name, std::regex("<imageName>([^<]+)</imageName>"))) continue;
            if (fs::exists(gameDir / "data/images" / name[1].str())) continue;
            writeOpaquePng(name[1].str(), field(record, "cellWidth", 8) * field(record, "cellCountX", 1),
                           field(record, "cellHeight", 8) * field(record, "cellCountY", 1));
        }

        levels.hooks.OnLevelEntered = [this](const std::string& scene, const std::string& param) {
            OnLevelEntered(rules, scene, param);
        };
        events.hooks.On_BO_Event = [this](EventReceiver& object, const std::string& action) {
            if (auto* sprite = dynamic_cast<Sprite*>(&object)) On_BO_Event(commands, *sprite, action);
        };
    }

    // Frames of 33 ms until the boat has stood still for a while: the
    // scheduler's pass, then the scene pass, which hands the sprites their
    // object commands and moves them.
    void runUntilTheBoatRests(Sprite& boat) {
        int still = 0;
        for (int i = 0; i < 1000 && still < 30; ++i) {
            const float x = boat.position.x;
            clock.advance(33);
            events.Update();
            pass.Draw();
            still = boat.position.x == x ? still + 1 : 0;
        }
        ASSERT_EQ(still, 30) << "the boat never came to rest";
    }

    // The last position the progress was told for the boat.
    std::optional<Vec2> recordedPosition() const {
        std::optional<Vec2> last;
        const std::string prefix = "updateROItem H0_boat 1 ";
        for (const std::string& call : ruleProgress.calls) {
            if (call.rfind(prefix, 0) != 0) continue;
            std::istringstream in(call.substr(prefix.size()));
            Vec2 p;
            if (in >> p.x >> p.y) last = p;
        }
        return last;
    }

    test::MemoryProgress ruleProgress;
    Var_Stack ruleVars;
    MouseHolder holder{clock, frame};
    RecordingSound sound;
    RecordingNotes notes;
    RecordingDiary diary;
    RecordingEffects effects;
    RecordingHints hints;
    test::RecordingControls controls;
    InteractionState state;
    ClickGate clicks;
    PlayerOptions options;
    RuleContext rules{.core = {.events = events,
                               .vars = ruleVars,
                               .progress = ruleProgress,
                               .lists = lists,
                               .log = log,
                               .frame = frame,
                               .clock = clock,
                               .options = options,
                               .state = state,
                               .gameDir = gameDir},
                      .show = {.sound = sound, .notes = notes, .diary = diary, .effects = effects, .hints = hints},
                      .hand = {.holder = holder, .clicks = clicks},
                      .controls = controls};
    PickupState pickup;
    ObjectCommandContext commands{rules, pickup};
};

TEST_F(DemoH0Rules, TheBoatCrossesTheMereAndBackAndItsMooringIsKept) {
    load("LOAD:H0");
    auto boat = lists.findSprite("H0_boat");
    ASSERT_TRUE(boat);
    const float home = boat->position.x;
    EXPECT_FLOAT_EQ(home, 90);  // where the level file puts it

    runUntilTheBoatRests(*boat);
    const float across = boat->position.x;
    EXPECT_GT(across, home + 100) << "the first visit sends it across";
    EXPECT_FLOAT_EQ(boat->position.y, 575);  // it drifts, it does not sink
    std::optional<Vec2> kept = recordedPosition();
    ASSERT_TRUE(kept) << "where it rests goes into the progress";
    EXPECT_FLOAT_EQ(kept->x, across);
    EXPECT_FLOAT_EQ(kept->y, 575);

    OnLevelEntered(rules, "H0", "");  // the next visit
    runUntilTheBoatRests(*boat);
    EXPECT_FLOAT_EQ(boat->position.x, home);
    kept = recordedPosition();
    ASSERT_TRUE(kept);
    EXPECT_FLOAT_EQ(kept->x, home);
}

}  // namespace
}  // namespace qm
