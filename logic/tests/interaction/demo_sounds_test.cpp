// Every sound the rules play in the demo game is defined in its sounds.xml:
// the entry, exit and footstep rules of each demo scene, the code rules of
// each code its hotspots and items carry, and every named command those
// rules and the levels' entry lists post, followed to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include "base/text.h"
#include "base/xml.h"
#include "logic/level_hooks.h"
#include "logic/named_commands.h"
#include "logic/tests/interaction/rule_fixture.h"
#include "platform/files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoGame = fs::path(QM_REPO_ROOT) / "demo/game";

std::set<std::string> demoSoundNames() {
    std::set<std::string> names;
    auto doc = XmlDocument::load(kDemoGame / "data/managed/sounds.xml");
    if (!doc || !doc->root()) return names;
    for (const XmlNode& node : doc->root().children())
        if (node.name() == "Sound") names.insert(node.attrOr("name", ""));
    return names;
}

struct DemoContent {
    std::vector<std::string> scenes;
    std::set<std::string> codes;     // hotspot codes and item codes
    std::set<std::string> commands;  // single-word entries of the entry lists
};

DemoContent readDemoContent() {
    DemoContent c;
    const std::regex fields("<dynamicFields>([^<]*)</dynamicFields>");
    for (const auto& entry : fs::directory_iterator(kDemoGame / "data/levels")) {
        if (entry.path().extension() != ".mfl") continue;
        c.scenes.push_back(entry.path().stem().string());
        const std::string text = files::readFile(entry.path()).value_or("");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), fields); it != std::sregex_iterator(); ++it) {
            const auto words = split(std::string(trim((*it)[1].str())), ' ');
            if (words.size() < 2) continue;
            c.codes.insert(words[1]);
            if (words.size() < 3) continue;
            for (const std::string& e : split(words[2], ';'))
                if (!e.empty() && e.find(':') == std::string::npos) c.commands.insert(e);
        }
    }
    const std::string items = files::readFile(kDemoGame / "data/managed/Items.xml").value_or("");
    const std::regex code("code=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(items.begin(), items.end(), code); it != std::sregex_iterator(); ++it)
        c.codes.insert((*it)[1].str());
    return c;
}

// A rule key without its situation prefix and slot: "HIT-1001" -> "1001".
std::string bareCode(std::string_view key) {
    for (std::string_view prefix : {"UL-", "HIT-", "O-"})
        if (key.substr(0, prefix.size()) == prefix) key.remove_prefix(prefix.size());
    return std::string(key.substr(0, key.find(':')));
}

TEST(DemoSoundNames, EverySoundTheDemosRulesPlayIsDefined) {
    const std::set<std::string> defined = demoSoundNames();
    ASSERT_FALSE(defined.empty()) << "the demo's sounds.xml did not load";
    const DemoContent demo = readDemoContent();
    ASSERT_FALSE(demo.scenes.empty());

    test::RuleFixture f;
    f.ctx.core.gameDir = kDemoGame;
    f.state.rainOn = 1;
    for (const std::string& scene : demo.scenes) {
        f.lists.curScene.name = f.lists.curScene.sname = scene;
        OnLevelEntered(f.ctx, scene, "");
        for (const std::string& to : demo.scenes) {
            OnLevelLeaving(f.ctx, scene, to);
            PlayFootsteps(f.ctx, scene, to);
        }
    }
    auto runCodeRules = [&](const auto& table) {
        for (const auto& rule : table) {
            if (!demo.codes.count(bareCode(rule.key))) continue;
            RuleCall call{f.ctx};
            rule.run(call);
        }
    };
    runCodeRules(checkCodeRules());
    runCodeRules(doOnCodeRules());
    runCodeRules(hoverRules());
    runCodeRules(pressRules());

    // Named commands posted so far, and whatever those post in turn.
    std::set<std::string> done;
    std::vector<std::string> queue(demo.commands.begin(), demo.commands.end());
    while (!queue.empty()) {
        for (const std::string& word : queue)
            if (done.insert(word).second) DoCommand(f.ctx, word);
        queue.clear();
        for (const Event& e : f.events.EVENT_LIST())
            if (e.event_type == COMMAND_EVENT && !done.count(e.action)) queue.push_back(e.action);
    }

    std::set<std::string> missing;
    for (const std::string& call : f.sound.calls) {
        for (std::string_view op : {"PlaySnd ", "FadeInMusic "}) {
            if (call.rfind(op, 0) != 0) continue;
            const std::string name = call.substr(op.size());
            if (!defined.count(name)) missing.insert(name);
        }
    }
    std::string list;
    for (const std::string& name : missing) list += " " + name;
    EXPECT_TRUE(missing.empty()) << "played but not defined:" << list;
}

}  // namespace
}  // namespace qm
