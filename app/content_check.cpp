#include "app/content_check.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>
#include <system_error>

#include "app/game.h"
#include "behaviours/class_registry.h"
#include "core/intro.h"
#include "fx/effects_library.h"
#include "fx/particle_engine.h"
#include "logic/scene_effects.h"
#include "base/log.h"
#include "base/text.h"
#include "base/xml.h"
#include "gui/inventory.h"
#include "gui/widgets.h"
#include "logic/inventory_items.h"
#include "logic/item_codes.h"
#include "logic/level_hooks.h"
#include "logic/named_commands.h"
#include "logic/pickup.h"
#include "logic/pickup_rules.h"
#include "logic/scene_roles.h"
#include "logic/task_manager.h"
#include "platform/audio/recording_driver.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/video.h"
#include "ports/notes_api.h"
#include "scene/level_reader.h"
#include "scene/sprite.h"

namespace qm {

namespace fs = std::filesystem;

std::string CheckFinding::text() const {
    std::string where = file.empty() ? std::string(".") : file;
    if (line > 0) where += ":" + std::to_string(line);
    return where + ": " + message;
}

namespace {

// The data files read as XML, by extension.
constexpr std::string_view kXmlExtensions[] = {".mfl", ".mfg", ".xml"};
// The text files a picture, a sound or a clip may be named in.
constexpr std::string_view kTextExtensions[] = {".mfl", ".mfg", ".xml", ".eff", ".txt"};
constexpr std::string_view kPictureExtensions[] = {".png", ".jpg", ".jpeg"};
// Far more files than any game has; a folder beyond it is read that far.
constexpr std::size_t kMaxFiles = 200000;

// What marks a log line as a report of bad data: the loaders say "Error",
// "Warning", a bad or missing value, a refused file, a name that is unknown.
constexpr std::string_view kFaultMarks[] = {
    "Error",         "error",   "Warning",        "WARNING",   "bad ",      "out of range", "missing",
    "refused",       "cannot",  "Can't",          "not found", "unknown",   "has no ",      "does not",
    "no definition", "is not ", "only the first", "damaged",   "too large", "not a ",
};

// Sprite roles the scene itself gives meaning to; they make no behaviour.
constexpr std::string_view kSpriteRoles[] = {"",         "Sprite",   "IO_Class", "HO_Class", "HidenObject",
                                             "RO_Class", "LO_Class", "NEvent"};
// Hotspots that lead to another scene; the first entry of their list is it.
bool isExit(HotspotClass c) {
    return c == HotspotClass::Navigation || c == HotspotClass::OpenScene || c == HotspotClass::OpenWindow;
}

template <std::size_t N>
bool among(const std::string_view (&set)[N], std::string_view s) {
    return std::find(std::begin(set), std::end(set), s) != std::end(set);
}

bool isFaultLine(std::string_view line) {
    return std::any_of(std::begin(kFaultMarks), std::end(kFaultMarks),
                       [&](std::string_view mark) { return line.find(mark) != std::string_view::npos; });
}

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string lowerExtension(const fs::path& p) {
    std::string e = p.extension().string();
    for (char& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return e;
}

// The strings in double quotes, in order.
std::vector<std::string> quoted(std::string_view line) {
    std::vector<std::string> out;
    for (std::size_t at = line.find('"'); at != std::string_view::npos;) {
        const std::size_t end = line.find('"', at + 1);
        if (end == std::string_view::npos) break;
        out.emplace_back(line.substr(at + 1, end - at - 1));
        at = line.find('"', end + 1);
    }
    return out;
}

// The data files of the game, each parsed once, for the lines the findings
// point at.
class Sources {
public:
    explicit Sources(fs::path game) : game_(std::move(game)) {}

    const XmlDocument* doc(const std::string& rel) {
        auto [it, fresh] = docs_.try_emplace(rel);
        if (fresh) it->second = XmlDocument::load(game_ / rel);
        return it->second ? &*it->second : nullptr;
    }
    // The first element named so (its "name" attribute, else its tag).
    XmlNode element(const std::string& rel, const std::string& name) {
        const XmlDocument* d = doc(rel);
        return d && !name.empty() ? find(d->root(), name) : XmlNode();
    }
    int lineOf(const std::string& rel, const std::string& name) { return element(rel, name).line(); }
    // The first element whose attributes have these values.
    int lineWhere(const std::string& rel, const std::vector<std::pair<const char*, std::string>>& attrs) {
        const XmlDocument* d = doc(rel);
        if (!d) return 0;
        for (const XmlNode& e : d->root().children()) {
            if (std::all_of(attrs.begin(), attrs.end(),
                            [&](const auto& a) { return e.attrOr(a.first, "") == a.second; }))
                return e.line();
        }
        return 0;
    }

private:
    static XmlNode find(const XmlNode& node, const std::string& name) {
        for (const XmlNode& c : node.children()) {
            if (c.attrOr("name", "") == name || c.name() == name) return c;
            if (XmlNode below = find(c, name)) return below;
        }
        return {};
    }
    fs::path game_;
    std::map<std::string, std::optional<XmlDocument>> docs_;
};

// Whether a plain object shows nothing: no picture, or a picture clear in
// every frame (a command may show any of them). A behaviour may draw its
// object itself, so an object with one is never empty; a picture that did
// not load is reported as such.
bool drawsNothing(const Sprite& s) {
    if (s.customClass) return false;
    if (s.imageMap.imageName.empty()) return true;
    if (!s.image) return false;
    const Image& img = *s.image;
    for (int frame = 0; frame < img.frames; ++frame)
        for (int y = 0; y < img.cellHeight; ++y)
            for (int x = 0; x < img.cellWidth; ++x)
                if (img.alphaAt(frame, x, y) > 0) return false;
    return true;
}

struct Box {
    std::string name;
    float x0, y0, x1, y1;
    bool holds(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The scene the first entry of an exit's list leads to ("" when none).
std::string exitDestination(const SceneObject& h) {
    if (!isExit(h.class_)) return {};
    const auto entries = split(h.extraFields, ';');
    if (entries.empty()) return {};
    const std::string first(trim(entries.front()));
    if (first.empty() || first == "Null" || first.find(':') != std::string::npos) return {};
    return first;
}

class ContentCheck {
public:
    explicit ContentCheck(fs::path game) : game_(std::move(game)), sources_(game_) {}
    ~ContentCheck() {
        game_state_.reset();
        std::error_code ec;
        if (!scratch_.empty()) fs::remove_all(scratch_, ec);
    }
    ContentCheck(const ContentCheck&) = delete;
    ContentCheck& operator=(const ContentCheck&) = delete;

    std::vector<CheckFinding> run();

private:
    void add(std::string file, int line, std::string message) {
        findings_.push_back({std::move(file), line, std::move(message)});
    }
    void listFiles();
    void parseFiles();
    bool startGame();
    // The faults the game logged since the last call; `level` is the level
    // file being read ("" at start-up).
    void takeLogLines(const std::string& level);
    void checkLevel(const std::string& name);
    void checkHud(const std::string& rel);
    // What a hotspot's entry list names: the hotspots its code events go
    // to, the objects its commands move, the notes it shows.
    void checkEntries(const SceneObject& h, const std::string& rel, int line);
    void checkTasks(const std::string& level, const std::string& rel);
    void checkExitLinks(const std::string& level, const std::string& rel);
    void checkTree();
    void checkItems();
    void checkPictures();
    void checkSounds();
    // The notes the rule tables show by key: a code's rule counts where a
    // hotspot has its code, a named command and the wrong item's note always.
    void checkRuleNotes();
    // Tasks in scenes a new profile can never get to (see the .cpp).
    void checkReach();
    // The notes and effects the behaviours of the classes in use name by
    // themselves (their registration declares them).
    void checkBehaviourUses();
    // Effects asked for that the game cannot play, the library's effects and
    // branch files nothing asks for; the intro clip, and clips beside it.
    void checkEffects();
    void checkClips();
    // Tasks that stay open for ever: their variable is stored by nothing of
    // the game (see the .cpp).
    void checkTaskVariables();
    // Each code rule that counts for this game (some hotspot has its code),
    // with that hotspot: (rule key, level file, hotspot name).
    template <typename Table, typename F>
    void forRulesInUse(const Table& table, F&& f);
    void needEffect(const std::string& request, const std::string& file, int line, const std::string& who);
    void noteWaysOut(const std::string& name, const std::string& rel);
    void needNote(const std::string& key, const std::string& file, int line, const std::string& who);
    std::string relative(const fs::path& p) const { return p.lexically_relative(game_).generic_string(); }
    std::string levelRel(const std::string& name) const { return "data/levels/" + name + ".mfl"; }
    bool hasLevel(const std::string& name) const { return levels_.count(name) != 0; }
    // The record's own value of a field the loader overrides.
    int recordField(const std::string& rel, const std::string& object, const char* field) {
        const XmlNode record = sources_.element(rel, object);
        if (!record || !record.child(field)) return -1;
        Log quiet;
        quiet.setQuiet(true);
        return RecordReader(record, quiet, rel).integer(field);
    }

    fs::path game_;
    Sources sources_;
    std::vector<CheckFinding> findings_;
    std::vector<std::string> files_;     // every file of the game, relative
    std::set<std::string> levels_;       // level names with a file
    std::set<std::string> namedImages_;  // pictures the sprites name
    std::set<std::string> hotspotCodes_;
    // The first hotspot of each code (slot cut off): code -> (level file, hotspot).
    std::map<std::string, std::pair<std::string, std::string>> hotspotOfCode_;
    std::string allText_;  // every text data file, for the names in them
    // Where the exits of the tree's scenes lead: scene -> (level, hotspot).
    std::map<std::string, std::pair<std::string, std::string>> exitsTo_;
    // The scenes each level may lead to: its exits, and every level it names.
    std::map<std::string, std::set<std::string>> waysOut_;
    // The behaviour classes the levels use, each with its first object:
    // class -> (level file, object).
    std::map<std::string, std::pair<std::string, std::string>> classUsedAt_;

    fs::path scratch_;
    std::unique_ptr<Log> log_;
    std::unique_ptr<VideoBackend> video_;
    std::unique_ptr<VirtualClock> clock_;
    std::unique_ptr<AudioDriver> audio_;
    std::unique_ptr<InputState> input_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Game> game_state_;
};

std::vector<CheckFinding> ContentCheck::run() {
    std::error_code ec;
    if (!fs::is_directory(game_ / "data" / "levels", ec)) {
        add("", 0, "not a game folder: there is no data/levels in " + game_.string());
        return findings_;
    }
    listFiles();
    parseFiles();
    if (!startGame()) return findings_;
    takeLogLines("");
    for (const std::string& level : levels_) {
        game_state_->world()->loadLevelNow(level);
        takeLogLines(levelRel(level));
        checkLevel(level);
    }
    checkTree();
    checkItems();
    checkPictures();
    checkSounds();
    checkRuleNotes();
    checkReach();
    checkBehaviourUses();
    checkEffects();
    checkClips();
    checkTaskVariables();
    return findings_;
}

void ContentCheck::listFiles() {
    std::error_code ec;
    // Linked folders are followed (a game may be assembled from links); a
    // loop of links ends at the depth the system allows.
    const auto how = fs::directory_options::skip_permission_denied | fs::directory_options::follow_directory_symlink;
    for (auto it = fs::recursive_directory_iterator(game_, how, ec);
         !ec && it != fs::recursive_directory_iterator() && files_.size() < kMaxFiles; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string rel = relative(it->path());
        // What the game writes itself is no content.
        if (rel.rfind("screenShots/", 0) == 0 || rel == "log.txt") continue;
        files_.push_back(rel);
        if (rel.rfind("data/levels/", 0) == 0 && lowerExtension(it->path()) == ".mfl" &&
            it->path().parent_path() == game_ / "data" / "levels")
            levels_.insert(it->path().stem().string());
    }
    std::sort(files_.begin(), files_.end());
}

void ContentCheck::parseFiles() {
    for (const std::string& rel : files_) {
        const std::string ext = lowerExtension(rel);
        if (among(kTextExtensions, ext)) {
            if (auto bytes = files::readFile((game_ / rel).string(), XmlDocument::kMaxFileBytes))
                allText_ += *bytes + "\n";
        }
        if (!among(kXmlExtensions, ext)) continue;
        std::string why;
        int line = 0;
        if (!XmlDocument::load(game_ / rel, &why, XmlDocument::kMaxFileBytes, &line))
            add(rel, line, "does not parse: " + why);
    }
}

bool ContentCheck::startGame() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "quillmere-check-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        add("", 0, "no scratch folder for the check's profile could be made");
        return false;
    }
    scratch_ = pattern;
    // The intro is skipped; nothing is written beside the game.
    files::writeFileAtomic((scratch_ / "debug.dbg").string(), "Intro=1\n");
    log_ = std::make_unique<Log>();
    log_->setQuiet(true);
    HeadlessConfig config;
    config.desktop = {1200, 750};
    video_ = createHeadlessVideo(*log_, std::move(config));
    if (!video_) {
        add("", 0, "the headless backend did not start");
        return false;
    }
    video_->setLog(log_.get());
    clock_ = std::make_unique<VirtualClock>(0);
    auto recording = std::make_unique<RecordingAudioDriver>(*clock_);
    recording->setReadFilesOnDisk(true);
    audio_ = std::move(recording);
    input_ = std::make_unique<InputState>();
    random_ = std::make_unique<Random>(1);
    PlatformServices services{*video_, *input_, *clock_, *random_, *log_, *audio_, game_, scratch_};
    game_state_ = std::make_unique<Game>(services);
    game_state_->setProfileFolder(scratch_ / "profiles");
    game_state_->setInputPump([this] { video_->pumpEvents(*input_); });
    game_state_->Initialize();
    if (!game_state_->world()) {
        add("", 0, "the game did not start");
        return false;
    }
    return true;
}

void ContentCheck::takeLogLines(const std::string& level) {
    for (const std::string& entry : log_->recent()) {
        const std::string_view channelText(entry);
        const std::size_t colon = channelText.find(": ");
        const std::string_view text = colon == std::string_view::npos ? channelText : channelText.substr(colon + 2);
        if (channelText.rfind("debug: ", 0) == 0 || !isFaultLine(text)) continue;
        // The file the line names (the longest path of the game's files in
        // it), else the level being read.
        std::string file;
        int line = 0;
        // A picture of the level: the line of the object that names it.
        if (!level.empty())
            for (const auto& s : game_state_->world()->sceneLists().sceneObjects) {
                const std::string& picture = s->imageMap.imageName;
                if (picture.empty() || text.find("data/images/" + picture) == std::string_view::npos) continue;
                file = level;
                line = sources_.lineOf(level, s->name);
                break;
            }
        if (file.empty())
            for (const std::string& rel : files_)
                if (rel.size() > file.size() && text.find(rel) != std::string_view::npos) file = rel;
        // Some loaders name their file alone ("GUI layout gui.mfg: ...").
        if (file.empty())
            for (const std::string& rel : files_)
                if (among(kXmlExtensions, lowerExtension(rel)) &&
                    text.find(fs::path(rel).filename().string() + ":") != std::string_view::npos)
                    file = rel;
        if (file.empty()) file = level;
        if (!file.empty() && line == 0)
            for (const std::string& name : quoted(text))
                if ((line = sources_.lineOf(file, name)) > 0) break;
        CheckFinding f{file, line, std::string(text)};
        // The console and the log often carry the same line.
        const bool seen = std::any_of(findings_.begin(), findings_.end(), [&](const CheckFinding& g) {
            return g.file == f.file && g.line == f.line && g.message == f.message;
        });
        if (!seen) findings_.push_back(std::move(f));
    }
    log_->clearRecent();
}

void ContentCheck::checkLevel(const std::string& name) {
    const std::string rel = levelRel(name);
    const SceneLists& lists = game_state_->world()->sceneLists();
    const BehaviourRegistry& registry = game_state_->world()->behaviourRegistry();
    for (const auto& s : lists.sceneObjects) {
        if (!s->imageMap.imageName.empty()) namedImages_.insert(s->imageMap.imageName);
        if (registry.has(s->class_)) classUsedAt_.try_emplace(s->class_, rel, s->name);
        else if (!among(kSpriteRoles, s->class_))
            add(rel, sources_.lineOf(rel, s->name),
                "object \"" + s->name + "\" has the class \"" + s->class_ + "\", which no behaviour of the game has");
    }
    const auto& items = game_state_->world()->inventory() ? game_state_->world()->inventory()->itemNames()
                                                          : decltype(game_state_->world()->inventory()->itemNames()){};
    std::set<std::string> itemCodes;
    for (const auto& [item, nameAndCode] : items) itemCodes.insert(nameAndCode.second);
    const bool inTree = game_state_->world()->sceneTree().FindNode(name);
    noteWaysOut(name, rel);
    for (const auto& h : lists.sceneHotspots) {
        const int line = sources_.lineOf(rel, h->name);
        hotspotCodes_.insert(h->code);
        hotspotOfCode_.try_emplace(h->code.substr(0, h->code.find(':')), rel, h->name);
        if (h->class_ == HotspotClass::Standard && h->locked && allDigits(h->code) && !itemCodes.count(h->code))
            add(rel, line,
                "hotspot \"" + h->name + "\" takes the item code " + h->code +
                    ", which no item of data/managed/Items.xml has");
        checkEntries(*h, rel, line);
        const std::string to = exitDestination(*h);
        if (to.empty()) continue;
        if (!hasLevel(to))
            add(rel, line,
                "hotspot \"" + h->name + "\" leads to \"" + to + "\", which has no level file " + levelRel(to));
        else if (inTree) exitsTo_.try_emplace(to, name, h->name);
    }
    if (!inTree) return;
    checkHud(rel);
    checkTasks(name, rel);
    checkExitLinks(name, rel);
}

void ContentCheck::checkEntries(const SceneObject& h, const std::string& rel, int line) {
    const SceneLists& lists = game_state_->world()->sceneLists();
    for (const std::string& raw : split(h.extraFields, ';')) {
        const std::string entry(trim(raw));
        const std::vector<std::string> f = split(entry, ':');
        if (f.size() < 2) continue;  // a scene to lead to, or a behaviour's own word
        const std::string said = "hotspot \"" + h.name + "\": the entry \"" + entry + "\" ";
        if (allDigits(f[0]) && f[0] != "0") {
            if (!FindHotspotByCode(lists, f[0]))
                add(rel, line, said + "sends its event to the code " + f[0] + ", which no hotspot of the scene has");
        } else if (equalsIgnoringCase(f[0], "txt") || equalsIgnoringCase(f[0], "txtON")) {
            if (!game_state_->world()->notesRead().find(f[1]))
                add(rel, line, said + "shows the note " + f[1] + ", which the notes file does not have");
        } else if (!equalsIgnoringCase(f[0], "evn") && !lists.findSprite(f[0]) && !lists.findHotspot(f[0])) {
            add(rel, line, said + "commands the object " + f[0] + ", which is not in the scene");
        }
    }
}

void ContentCheck::checkHud(const std::string& rel) {
    // The buttons the game level's HUD lays over every scene.
    std::vector<Box> widgets;
    for (const auto& top : game_state_->world()->guiSystem().GUI_SCENE) {
        if (!dynamic_cast<const Hint*>(top.get()) && !dynamic_cast<const DiaryIcon*>(top.get())) continue;
        const float x = top->resolvedX(), y = top->resolvedY();
        widgets.push_back(
            {top->name, x - top->width / 2, y - top->height / 2, x + top->width / 2, y + top->height / 2});
    }
    auto under = [&](float x, float y) -> const Box* {
        for (const Box& w : widgets)
            if (w.holds(x, y)) return &w;
        return nullptr;
    };
    const SceneLists& lists = game_state_->world()->sceneLists();
    for (const auto& h : lists.sceneHotspots) {
        const float x = (h->x0 + h->x1) / 2, y = (h->y0 + h->y1) / 2;
        if (const Box* w = under(x, y))
            add(rel, sources_.lineOf(rel, h->name),
                "hotspot \"" + h->name + "\" lies under the GUI's \"" + w->name + "\" button, which takes its clicks");
    }
    for (const auto& s : lists.sceneObjects) {
        // Only what the player clicks: the record asks for mouse events.
        if (recordField(rel, s->name, "useMouseEvents") != 1 || recordField(rel, s->name, "visible") == 0) continue;
        if (const Box* w = under(s->position.x, s->position.y))
            add(rel, sources_.lineOf(rel, s->name),
                "object \"" + s->name + "\" lies under the GUI's \"" + w->name + "\" button, which takes its clicks");
    }
}

void ContentCheck::checkTasks(const std::string& level, const std::string& rel) {
    // In a hidden-object scene the hint points at the objects still to find.
    const XmlDocument* doc = sources_.doc(rel);
    if (doc && doc->root().attrOr("class", "") == "HiddenScene") return;
    const SceneLists& lists = game_state_->world()->sceneLists();
    const std::string tasksRel = "data/managed/tasks.xml";
    for (const Task& t : game_state_->world()->taskList()) {
        if (t.level != level || t.class_ == "GO") continue;
        const std::vector<std::string> names = t.targets.empty() ? std::vector<std::string>{t.code} : t.targets;
        bool found = false;
        const Sprite* object = nullptr;  // the object of that name, when no hotspot is
        for (const std::string& n : names) {
            if (FindHotspotByCode(lists, n) || (t.class_ == "IO" && !FindSpritesByCodes(lists, {n}).empty())) {
                found = true;
                break;
            }
            if (lists.findHotspot(n)) {
                found = true;
                break;
            }
            if (auto s = lists.findSprite(n)) {
                found = true;
                object = s.get();
                break;
            }
        }
        if (object && drawsNothing(*object))
            add(tasksRel, sources_.lineWhere(tasksRel, {{"code", t.code}, {"level", t.level}, {"class", t.class_}}),
                "the task \"" + t.code + "\" of " + level + " points the hint at \"" + object->name +
                    "\", which draws nothing (" +
                    (object->imageMap.imageName.empty() ? std::string("it has no picture")
                                                        : "data/images/" + object->imageMap.imageName + " is empty") +
                    "): the sparkle would stand on an empty place");
        if (found) continue;
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : " ") + n;
        add(tasksRel, sources_.lineWhere(tasksRel, {{"code", t.code}, {"level", t.level}, {"class", t.class_}}),
            "the task \"" + t.code + "\" of " + level + " points the hint at \"" + list +
                "\", which is not in the scene");
    }
}

void ContentCheck::noteWaysOut(const std::string& name, const std::string& rel) {
    std::set<std::string>& out = waysOut_[name];
    for (const auto& h : game_state_->world()->sceneLists().sceneHotspots) {
        if (!isExit(h->class_)) continue;
        if (const std::string to = exitDestination(*h); !to.empty()) out.insert(to);
        // "SCENE:WINDOW" opens the window of the scene.
        const auto entries = split(h->extraFields, ';');
        if (entries.empty()) continue;
        const auto f = split(std::string(trim(entries.front())), ':');
        if (f.size() >= 2) out.insert(std::string(trim(f[1])));
    }
    // A level may be loaded by whatever the level's data names it in (a
    // command, a behaviour's field, its way back): every word of the file
    // that is a level counts, so no way in is missed.
    const auto text = files::readFile((game_ / rel).string(), XmlDocument::kMaxFileBytes);
    if (!text) return;
    auto isWordChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    };
    for (std::size_t at = 0; at < text->size();) {
        if (!isWordChar((*text)[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text->size() && isWordChar((*text)[end])) ++end;
        if (std::string word = text->substr(at, end - at); hasLevel(word)) out.insert(std::move(word));
        at = end;
    }
}

// A task can be reached when its scene can: from the main menu and the home
// scene, through the exits of every scene reached, the levels their data
// names, and the way back up the scene tree. Loads the code makes by itself
// are not seen, so only scenes of the tree no such way leads to are faults.
void ContentCheck::checkReach() {
    const NavManager& tree = game_state_->world()->sceneTree();
    std::set<std::string> reached;
    std::vector<std::string> todo = {std::string(sceneRoles().mainMenu), std::string(sceneRoles().home)};
    while (!todo.empty()) {
        const std::string scene = todo.back();
        todo.pop_back();
        if (!hasLevel(scene) || !reached.insert(scene).second) continue;
        const auto out = waysOut_.find(scene);
        if (out != waysOut_.end()) todo.insert(todo.end(), out->second.begin(), out->second.end());
        if (tree.FindNode(scene)) todo.push_back(tree.FindNodeParentName(scene));
    }
    const std::string tasksRel = "data/managed/tasks.xml";
    for (const Task& t : game_state_->world()->taskList()) {
        // A task in no level or outside the tree is reported as such.
        if (!hasLevel(t.level) || !tree.FindNode(t.level) || reached.count(t.level)) continue;
        add(tasksRel, sources_.lineWhere(tasksRel, {{"code", t.code}, {"level", t.level}}),
            "the task \"" + t.code + "\" of " + t.level +
                " can never be reached from a new profile: no exit, no data of a scene reached and no way back "
                "leads to " +
                t.level);
    }
}

void ContentCheck::checkExitLinks(const std::string& level, const std::string& rel) {
    const std::string linksRel = "data/managed/navLinks.xml";
    const XmlDocument* links = sources_.doc(linksRel);
    if (!links) return;
    const XmlNode scene = links->root().child(level.c_str());
    if (!scene) return;
    const SceneLists& lists = game_state_->world()->sceneLists();
    for (const XmlNode& link : scene.children()) {
        const std::string to = link.name();
        const auto x = parseFloat(link.attrOr("x", "")), y = parseFloat(link.attrOr("y", ""));
        if (!x || !y) continue;  // the hint's own line says so
        const SceneObject* on = nullptr;
        for (const auto& h : lists.sceneHotspots) {
            SceneObject box = *h;
            box.normalise();
            if (*x >= box.x0 && *x <= box.x1 && *y >= box.y0 && *y <= box.y1 && isExit(h->class_)) {
                on = h.get();
                if (exitDestination(*h) == to) break;
            }
        }
        const std::string where = " at " + link.attrOr("x", "") + " " + link.attrOr("y", "");
        if (!on)
            add(linksRel, link.line(),
                "the exit link from " + level + " to " + to + where + " is on no exit hotspot of " + rel);
        else if (exitDestination(*on) != to)
            add(linksRel, link.line(),
                "the exit link from " + level + " to " + to + where + " is on the hotspot \"" + on->name +
                    "\", which leads to \"" + exitDestination(*on) + "\"");
    }
}

void ContentCheck::checkTree() {
    const std::string treeRel = "data/managed/navGraph.xml";
    for (const std::string& scene : game_state_->world()->sceneTree().sceneNames())
        if (!hasLevel(scene))
            add(treeRel, sources_.lineOf(treeRel, scene),
                "the scene " + scene + " has no level file " + levelRel(scene));
    for (const auto& [to, from] : exitsTo_)
        if (!game_state_->world()->sceneTree().FindNode(to))
            add(levelRel(from.first), sources_.lineOf(levelRel(from.first), from.second),
                "hotspot \"" + from.second + "\" leads to " + to + ", which is not in the scene tree " + treeRel);
    const std::string tasksRel = "data/managed/tasks.xml";
    for (const Task& t : game_state_->world()->taskList())
        if (!hasLevel(t.level) || !game_state_->world()->sceneTree().FindNode(t.level))
            add(tasksRel, sources_.lineWhere(tasksRel, {{"code", t.code}, {"level", t.level}}),
                "the task \"" + t.code + "\" is set in " + t.level + ", which is " +
                    (hasLevel(t.level) ? "not in the scene tree" : "no level"));
}

void ContentCheck::checkItems() {
    const Inventory* bar = game_state_->world()->inventory();
    if (!bar) return;
    const std::string itemsRel = "data/managed/Items.xml";
    for (const auto& [item, nameAndCode] : bar->itemNames()) {
        const std::string& code = nameAndCode.second;
        if (code.empty() || hotspotCodes_.count(code)) continue;
        add(itemsRel, sources_.lineOf(itemsRel, item),
            "the item " + item + " (code " + code + ") fits no hotspot of any level");
    }
}

void ContentCheck::checkPictures() {
    // A level's own folder of pictures (data/images/LEVEL/) holds the art its
    // data files name; the pictures the framework itself draws (cursors,
    // buttons' lit states, the puzzles' pieces) are named by the code.
    const std::string images = "data/images/";
    for (const std::string& rel : files_) {
        if (rel.rfind(images, 0) != 0 || !among(kPictureExtensions, lowerExtension(rel))) continue;
        const std::string inFolder = rel.substr(images.size());
        const std::string folder = fs::path(inFolder).parent_path().generic_string();
        if (!hasLevel(folder) || namedImages_.count(inFolder)) continue;
        if (allText_.find(fs::path(rel).filename().string()) != std::string::npos) continue;
        // The states of a named picture (its "_hover", its "_2") go with it.
        const std::string stem = (fs::path(folder) / fs::path(rel).stem()).generic_string();
        const bool stateOfNamed = std::any_of(namedImages_.begin(), namedImages_.end(), [&](const std::string& named) {
            const std::string base = (fs::path(named).parent_path() / fs::path(named).stem()).generic_string();
            return stem.size() > base.size() + 1 && stem.rfind(base + "_", 0) == 0;
        });
        if (!stateOfNamed) add(rel, 0, "the picture is named by no data file of the game");
    }
}

void ContentCheck::checkSounds() {
    const std::string soundsRel = AudioMenager::kDefinitionFile;
    const std::string audio = "data/audio/";
    std::set<std::string> named;
    for (const MFSound& sound : game_state_->audio().SoundList) {
        named.insert(sound.filename);
        if (std::find(files_.begin(), files_.end(), audio + sound.filename) == files_.end())
            add(soundsRel, sources_.lineOf(soundsRel, sound.name),
                "the sound \"" + sound.name + "\" names " + audio + sound.filename + ", which is not there");
    }
    // The folders of sound definitions (effects, ambience, steps, music);
    // what lies in data/audio itself (the intro's sound) goes with the code.
    for (const std::string& rel : files_) {
        if (rel.rfind(audio, 0) != 0) continue;
        const std::string inFolder = rel.substr(audio.size());
        if (inFolder.find('/') == std::string::npos || named.count(inFolder)) continue;
        add(rel, 0, "the sound file is named by no sound of " + soundsRel);
    }
}

void ContentCheck::needNote(const std::string& key, const std::string& file, int line, const std::string& who) {
    if (game_state_->world()->notesRead().find(key)) return;
    add(file, line,
        who + " shows the note " + key + ", which localised/notes_" + game_state_->world()->notesRead().lang +
            ".xml does not have");
}

template <typename Table, typename F>
void ContentCheck::forRulesInUse(const Table& table, F&& f) {
    for (const auto& rule : table) {
        std::string code(rule.key);
        for (std::string_view prefix : {"UL-", "HIT-", "O-"})
            if (code.rfind(prefix, 0) == 0) code.erase(0, prefix.size());
        const auto at = hotspotOfCode_.find(code);
        if (at == hotspotOfCode_.end()) continue;  // a rule for a scene this game does not have
        f(rule, at->second.first, at->second.second);
    }
}

void ContentCheck::checkRuleNotes() {
    const std::string notesRel = "localised/notes_" + game_state_->world()->notesRead().lang + ".xml";
    needNote(kWrongItemNote, notesRel, 0, "a held item that fits nothing");
    for (const NamedCommand& c : namedCommands())
        for (const char* key : c.notes)
            if (key) needNote(key, notesRel, 0, "the command \"" + std::string(c.key) + "\"");
    auto byCode = [&](const auto& table) {
        forRulesInUse(table, [&](const auto& rule, const std::string& rel, const std::string& hotspot) {
            for (const char* key : rule.notes)
                if (key)
                    needNote(key, rel, sources_.lineOf(rel, hotspot),
                             "hotspot \"" + hotspot + "\": the rule of its code " + std::string(rule.key));
        });
    };
    byCode(checkCodeRules());
    byCode(doOnCodeRules());
    byCode(hoverRules());
    byCode(pressRules());
    byCode(handCursorRules());
}

void ContentCheck::checkBehaviourUses() {
    const BehaviourRegistry& registry = game_state_->world()->behaviourRegistry();
    for (const auto& [cls, where] : classUsedAt_) {
        const BehaviourUses* uses = registry.uses(cls);
        if (!uses) continue;
        const auto& [rel, object] = where;
        const std::string who = "object \"" + object + "\": its behaviour " + cls;
        for (const std::string& key : uses->notes) needNote(key, rel, sources_.lineOf(rel, object), who);
        for (const std::string& effect : uses->effects) needEffect(effect, rel, sources_.lineOf(rel, object), who);
    }
}

void ContentCheck::needEffect(const std::string& request, const std::string& file, int line, const std::string& who) {
    // The library lacking a requested effect is logged when the game starts.
    const auto& rows = particleRequests();
    if (std::any_of(rows.begin(), rows.end(), [&](const ParticleRequest& r) { return r.request == request; })) return;
    add(file, line,
        who + " asks for the effect \"" + request + "\", which the game cannot play (no effect is requested so)");
}

void ContentCheck::checkEffects() {
    const std::string libraryRel = "data/effects/qmr.eff";
    // The scene effects start with their scene.
    for (const std::string& level : levels_)
        if (const SceneEffects* scene = findSceneEffects(sceneEffectsTable(), level))
            for (const AmbientEffect& a : scene->effects)
                needEffect(std::string(a.request), levelRel(level), 0, "the scene's ambient effects");
    // Every effect of the library is played through a request; one that no
    // request names can never be seen.
    if (std::find(files_.begin(), files_.end(), libraryRel) != files_.end()) {
        Log quiet;
        quiet.setQuiet(true);
        tlEffectsLibrary library;
        library.Load(game_ / libraryRel, quiet);  // its faults were logged when the game read it
        const auto text = files::readFile((game_ / libraryRel).string(), XmlDocument::kMaxFileBytes);
        const auto lines = split(text ? *text : std::string(), '\n');
        const auto& rows = particleRequests();
        for (const std::string& name : library.names()) {
            if (std::any_of(rows.begin(), rows.end(), [&](const ParticleRequest& r) { return r.libraryName == name; }))
                continue;
            int line = 0;
            for (std::size_t i = 0; i < lines.size() && line == 0; ++i)
                if (trim(lines[i]).rfind("effect \"" + name + "\"", 0) == 0) line = static_cast<int>(i) + 1;
            add(libraryRel, line, "the effect \"" + name + "\" is played by no part of the game (no request names it)");
        }
    }
    // A scene's branch is read from data/effects/lvl/SCENE.eff when its scene
    // effects have one.
    const std::string branches = "data/effects/lvl/";
    for (const std::string& rel : files_) {
        if (rel.rfind(branches, 0) != 0 || lowerExtension(rel) != ".eff") continue;
        const std::string scene = fs::path(rel).stem().string();
        const SceneEffects* effects = findSceneEffects(sceneEffectsTable(), scene);
        if (!hasLevel(scene)) add(rel, 0, "the branch file is read by no scene: there is no level " + levelRel(scene));
        else if (!effects || !effects->branch)
            add(rel, 0, "the branch file is read by no scene: the scene " + scene + " has no branch");
    }
}

void ContentCheck::checkClips() {
    // The intro's clip, and its own sound beside it; the game plays no other.
    const IntroFiles intro;
    const std::string clip = intro.video + ".ogv", clipSound = intro.video + ".ogg";
    const std::string folder = fs::path(clip).parent_path().generic_string() + "/";
    if (std::find(files_.begin(), files_.end(), clip) == files_.end())
        add(clip, 0, "the intro clip is not there: the intro goes from the logo straight to the menu");
    for (const std::string& rel : files_)
        if (rel.rfind(folder, 0) == 0 && rel != clip && rel != clipSound)
            add(rel, 0, "the clip is played by no part of the game (the intro plays " + clip + ")");
}

// A task of a variable stays open while the variable is below its value
// ("CMP-S") or equal to it ("SO-VAR"); a variable nothing stores stays 0.
// What stores variables: the behaviours of the classes the levels use (each
// declares its own at its registration), the code rules of the codes the
// hotspots have, the named commands and the scene rules, the pick-up rules,
// the rewards of the hidden-object scenes the game has, and the framework's
// own few. All of these name their variables; a task waiting for a name none
// of them has can never be done.
void ContentCheck::checkTaskVariables() {
    // The framework's own: the scene to start in and the one to go back to,
    // the tutorials' progress.
    std::vector<std::string> set = {"LVL", "curSceneBack", "TutorialsState", "TutorialsDone"};
    auto take = [&](const auto& names) {
        for (const auto& n : names)
            if (n && *n) set.emplace_back(n);
    };
    const BehaviourRegistry& registry = game_state_->world()->behaviourRegistry();
    for (const auto& [cls, where] : classUsedAt_)
        if (const BehaviourUses* uses = registry.uses(cls))
            for (const std::string& n : uses->sets) set.push_back(n);
    auto byCode = [&](const auto& table) {
        forRulesInUse(table, [&](const auto& rule, const std::string&, const std::string&) { take(rule.sets); });
    };
    byCode(checkCodeRules());
    byCode(doOnCodeRules());
    byCode(hoverRules());
    byCode(pressRules());
    byCode(handCursorRules());
    for (const NamedCommand& c : namedCommands()) take(c.sets);
    for (const SceneRule& r : levelEntryRules()) take(r.sets);
    for (const SceneRule& r : levelExitRules()) take(r.sets);
    for (const PickupRule& r : pickupRules()) take(std::array<const char*, 1>{r.variable});
    // The bar stores each item taken only once under its name.
    for (std::string_view item : inventoryItemRules().takenOnce) set.emplace_back(item);
    for (const std::string& level : levels_)
        if (const HiddenSceneReward* reward = FindHiddenSceneReward(level))
            take(std::array<const char*, 1>{reward->variable});

    const std::string tasksRel = "data/managed/tasks.xml";
    for (const Task& t : game_state_->world()->taskList()) {
        const bool waits = (t.class_ == "CMP-S" && t.val > 0) || (t.class_ == "SO-VAR" && t.val == 0);
        if (!waits) continue;
        if (std::any_of(set.begin(), set.end(), [&](const std::string& p) { return namesVariable(p, t.varName); }))
            continue;
        add(tasksRel, sources_.lineWhere(tasksRel, {{"code", t.code}, {"level", t.level}, {"class", t.class_}}),
            "the task \"" + t.code + "\" of " + t.level + " waits for the variable \"" + t.varName +
                "\", which nothing of the game stores (no behaviour of its levels, no rule): it stays open for ever");
    }
}

}  // namespace

std::vector<CheckFinding> checkGame(const std::filesystem::path& gameDir) {
    std::error_code ec;
    const fs::path game = fs::absolute(gameDir, ec).lexically_normal();
    // The game reads some files by paths relative to its folder, as it runs.
    const fs::path was = fs::current_path(ec);
    fs::current_path(game, ec);
    std::vector<CheckFinding> found;
    {
        ContentCheck check(game);
        found = check.run();
    }
    fs::current_path(was, ec);
    return found;
}

int runContentCheck(const std::filesystem::path& gameDir, std::ostream& out) {
    std::error_code ec;
    if (!fs::is_directory(gameDir / "data" / "levels", ec)) {
        out << gameDir.string() << ": not a game folder: there is no data/levels in it\n";
        return 2;
    }
    const std::vector<CheckFinding> found = checkGame(gameDir);
    for (const CheckFinding& f : found) out << f.text() << "\n";
    out << (found.empty() ? "The game's data is clean.\n" : std::to_string(found.size()) + " faults found.\n");
    return found.empty() ? 0 : 1;
}

}  // namespace qm
