/*
 * Keeps branches as numbered lists of nodes, sways them with the wind and draws them, and offers a
 * debug-mode editor that reads and writes the node file. A node holds a rest position (_x, _y),
 * which is saved, and a current position (x, y), which the sway recomputes from it. Node 0 is the
 * root and carries the branch picture; later nodes carry leaves and name an earlier node as
 * parent. Update drives it all: it picks the mode, advances the sway once in game mode, then edits
 * and draws branch by branch. Loading and clicking both go through addNode, which keeps the reach,
 * undo list and selection in step.
 */
#include "fx/branches.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/log.h"
#include "fx/leaf_simulation.h"
#include "math/math.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/random.h"

namespace qm {

namespace {

constexpr std::size_t kMaxNodes = 512;
constexpr std::size_t kMaxNodeFileBytes = 1u << 20;

float sinDeg(float d) { return std::sin(d * kDegToRad); }
float cosDeg(float d) { return std::cos(d * kDegToRad); }

// Empty fields are kept, so "1::2" gives three parts and a trailing colon adds an empty one.
// LoadBrunch relies on this to refuse a line with the wrong number of fields.
std::vector<std::string> splitColons(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = line.find(':', start);
        out.push_back(line.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return out;
}

// The whole field must be one number: "12x", an empty field or a leading space is refused. The
// limit of 100000 also keeps the later casts to int in range.
bool readFloat(std::string s, float& out) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out) && std::fabs(out) < 100000;
}

// Six significant digits: 1234.567 is written as "1234.57". Small values may come out as "1e-05",
// which readFloat also accepts.
std::string decimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

void BrunchNode::Draw(Graphics& g, const BrunchNode* parentNode) const {
    g.setColour(255, 0, 0);
    g.drawOval(x - 5, y - 5, 10, 10);
    if (parentNode) {
        g.setColour(255, 255, 0);
        g.drawLine(_x, _y, parentNode->_x, parentNode->_y);
    }
    g.setColour(255, 255, 255);
}

std::filesystem::path BranchSet::nodeFile() const { return gameDir_ / "data" / "effects" / "lvl" / (sname_ + ".eff"); }

Brunch& BranchSet::newBrunch() {
    auto b = std::make_unique<Brunch>();
    // The number comes from a counter that Clear leaves alone, so undo entries can tell branches
    // apart by it. The returned reference stays good when the list grows, since the list holds
    // pointers.
    b->idx = nextBrunchIdx++;
    brunchList.push_back(std::move(b));
    return *brunchList.back();
}

void BranchSet::Clear() {
    brunchList.clear();
    curBrunch = nullptr;
    selectedNode = -1;
}

void BranchSet::Load() {
    if (brunchList.empty()) curBrunch = &newBrunch();
    if (!curBrunch) curBrunch = brunchList.front().get();
    LoadBrunch(*curBrunch);
}

void BranchSet::addNode(Brunch& b, float x, float y, float a, int frm, float mult, int parent) {
    BrunchNode n;
    // A node's idx is its place in Nodes; parent links, picking and undo all use it as an index.
    n.idx = static_cast<int>(b.Nodes.size());
    n.x = n._x = x;
    n.y = n._y = y;
    n.a = a;
    n.frm = frm;
    n.mult = mult;
    n.hvar = random_.range(0, 180);
    n.parent = parent;
    if (n.idx == 0) rootX = static_cast<int>(x);
    // Widest horizontal distance from the root, which Calculate divides by: with the root at 800
    // and nodes at 650 and 500, maxDX is 300.
    maxDX = std::max(maxDX, static_cast<int>(std::fabs(x - static_cast<float>(rootX))));
    b.Nodes.push_back(n);
    undoList.push_back({b.idx, n.idx});
    // The new node becomes the selection, so the next click in create mode hangs its node from
    // this one.
    selectedNode = n.idx;
}

void BranchSet::LoadBrunch(Brunch& b) {
    b.Nodes.clear();
    selectedNode = -1;
    maxDX = 0;
    const auto lines = files::readLines(nodeFile(), kMaxNodeFileBytes);
    if (!lines) return;  // no branch in this scene
    int lineNo = 0;
    for (const std::string& line : *lines) {
        ++lineNo;
        if (line.empty() || line == "\r") continue;
        if (b.Nodes.size() >= kMaxNodes) {
            log_.line("Branch file " + nodeFile().filename().string() + ": more than " + std::to_string(kMaxNodes) +
                      " nodes, the rest skipped");
            break;
        }
        const auto f = splitColons(line);
        // Stays zero for fields not reached; the values are used only if all six were read.
        float v[6] = {};
        bool ok = f.size() == 6;
        for (std::size_t i = 0; ok && i < 6; ++i) ok = readFloat(f[i], v[i]);
        if (!ok) {
            log_.line("Branch file " + nodeFile().filename().string() + " line " + std::to_string(lineNo) +
                      ": not six numbers separated by ':', skipped");
            continue;
        }
        const int n = static_cast<int>(b.Nodes.size());
        // Only an earlier node can be a parent, so links cannot form a loop. The root fails the
        // test even with a stored 0, as n is 0 then, and gets -1.
        const int parentLine = static_cast<int>(v[5]);
        // Children of the root are stored with parent 0: they keep their link.
        const int parent = (parentLine >= 0 && parentLine < n) ? parentLine : -1;
        addNode(b, v[0], v[1], std::clamp(v[2], -5.0f, 5.0f), std::clamp(static_cast<int>(v[3]), 0, 9), v[4], parent);
    }
}

bool BranchSet::Save(const Brunch& b) {
    std::string text;
    for (const BrunchNode& n : b.Nodes) {
        // Rest positions are written, not swayed ones, in the field order LoadBrunch expects. hvar
        // is not stored; addNode draws a new one on loading.
        text += decimal(n._x) + ":" + decimal(n._y) + ":" + decimal(n.a) + ":" + std::to_string(n.frm) + ":" +
                decimal(n.mult) + ":" + std::to_string(n.parent) + "\r\n";
    }
    files::createFolders(nodeFile().parent_path());
    const bool ok = files::writeFileAtomic(nodeFile(), text, *fileOps_);
    log_.line(ok ? "Branch saved " + nodeFile().filename().string()
                 : "Branch could not be saved to " + nodeFile().string());
    return ok;
}

void BranchSet::RemoveLast() {
    if (undoList.empty()) return;
    const int brunchIdx = undoList.back().BrunchIdx;
    Brunch* b = nullptr;
    for (auto& candidate : brunchList)
        if (candidate->idx == brunchIdx) b = candidate.get();
    if (!b) return;
    const int n = undoList.back().NodeIdx;
    undoList.pop_back();
    // The nodes may have been cleared from the editor since; the remaining history is then dropped
    // as a whole.
    if (b->Nodes.empty()) {
        selectedNode = -1;
        undoList.clear();
        return;
    }
    if (n < 0 || n >= static_cast<int>(b->Nodes.size())) return;
    selectedNode = b->Nodes[static_cast<std::size_t>(n)].parent;
    // Cuts node n and whatever follows it. As parents come before their children, no remaining
    // link points past the end.
    b->Nodes.resize(static_cast<std::size_t>(n));
}

int BranchSet::pick(const Brunch& b, const BranchFrame& f) const {
    for (const BrunchNode& n : b.Nodes) {
        const float dx = f.mouseX - (n.x - 5), dy = f.mouseY - (n.y - 5);
        if (std::sqrt(dx * dx + dy * dy) <= 10) return n.idx;
    }
    return -1;
}

void BranchSet::OnGameMode(const DWind* wind) {
    // 60 sway steps a second, paced by the clock.
    const std::int64_t now = clock_.millis();
    // Zero marks a clock not yet started, so the first call adds no time.
    if (lastSwayTick == 0) lastSwayTick = now;
    swayTime_ += static_cast<double>(now - lastSwayTick);
    lastSwayTick = now;
    if (swayTime_ < 1000.0 / 60) return;
    // At most one step is taken per call, and no more than one is carried over. After a 50 ms
    // frame 33.3 ms remain and are cut to 16.7, so a long pause causes no burst of catching up.
    swayTime_ = std::min(swayTime_ - 1000.0 / 60, 1000.0 / 60);
    float w = 0;
    if (wind) {
        // Closes 0.2% of the gap per step, so gusts build up slowly. Without wind w stays 0 and
        // the nodes settle at their rest positions.
        smoothWind += (wind->speed - smoothWind) * 0.002f;
        w = std::clamp(smoothWind, 0.3f, 1.0f);
    }
    // One degree a step makes a full sway in about 6 seconds, two degrees in about 3.
    swayPhase += w <= 0.8f ? 1 : 2;
    if (swayPhase > 360) swayPhase = 0;
    for (auto& b : brunchList) {
        for (BrunchNode& n : b->Nodes) {
            n.y = n._y + w * n.mult * sinDeg(static_cast<float>(swayPhase));
            // Vertical movement shares one phase, scaled by the node's mult; hvar shifts the
            // horizontal phase so that leaves don't move in unison.
            n.x = n._x + w * Brunch::X_MOV * cosDeg(static_cast<float>(swayPhase + n.hvar));
        }
    }
}

void BranchSet::OnGameModeDraw(Graphics& g, const Brunch& b, bool atRest) const {
    g.setColour(255, 255, 255);
    g.setAlpha(1);
    g.setBlend(BlendMode::Alpha);
    g.setScale(1, 1);
    for (const BrunchNode& n : b.Nodes) {
        const float x = atRest ? n._x : n.x, y = atRest ? n._y : n.y;
        if (n.idx == 0) {
            const ImageRef& brunch = brunch_.get();
            if (!brunch) continue;
            // The picture turns about the middle of its right edge, which sits on the root, by up
            // to 2 degrees either way.
            Graphics::setHandle(*brunch, static_cast<float>(brunch->cellWidth), brunch->cellHeight / 2.0f);
            g.setRotation(2 * sinDeg(static_cast<float>(swayPhase + 180)));
            g.drawImage(*brunch, x, y, 0);
        } else {
            const ImageRef& leaves = leavesAnim_.get();
            if (!leaves) continue;
            Graphics::midHandle(*leaves);
            g.setRotation(n.a * sinDeg(static_cast<float>(swayPhase)));
            g.drawImage(*leaves, x, y, n.frm);
        }
        g.setRotation(0);
    }
}

void BranchSet::OnEditorDraw(Graphics& g, Brunch& b, bool pictures) {
    if (pictures) OnGameModeDraw(g, b, true);
    // Undoes any sway left from game mode, so the markers, the picking and Calculate work on rest
    // positions.
    for (BrunchNode& n : b.Nodes) {
        n.x = n._x;
        n.y = n._y;
    }
    for (const BrunchNode& n : b.Nodes) {
        const bool linked = n.parent >= 0 && n.parent < static_cast<int>(b.Nodes.size());
        n.Draw(g, linked ? &b.Nodes[static_cast<std::size_t>(n.parent)] : nullptr);
    }
}

void BranchSet::OnCreateMode(Brunch& b, const BranchFrame& f) {
    if (!f.mouseHit) return;
    const int found = pick(b, f);
    if (found >= 0) {
        selectedNode = found;
        return;
    }
    if (b.Nodes.size() >= kMaxNodes) return;
    // The selection can outlive its node after the list was cleared; such a click starts a node
    // without a parent.
    const int parent = selectedNode < static_cast<int>(b.Nodes.size()) ? selectedNode : -1;
    addNode(b, f.mouseX, f.mouseY, random_.uniform(-5, 5), random_.range(0, 9), 0, parent);
}

void BranchSet::Calculate(Brunch& b) {
    for (BrunchNode& n : b.Nodes) {
        // A branch with nothing beside its root has no reach yet: no sway.
        const float reach = maxDX > 0 ? std::fabs(n.x - static_cast<float>(rootX)) / static_cast<float>(maxDX) : 0.0f;
        n.mult = reach * (Brunch::Y_MOV + random_.uniform(-Brunch::Y_VAR, Brunch::Y_VAR));
        n.hvar = random_.range(0, 180);
    }
}

void BranchSet::OnEditMode(Brunch& b, const BranchFrame& f, InputState* input) {
    if (input && input->mouseHit(MouseButton::Right)) selectedNode = -1;
    if (f.mouseHit) {
        const int found = pick(b, f);
        if (found >= 0) selectedNode = found;
    }
    // A selected node follows the held button even if the click landed elsewhere; a right click
    // drops the selection first.
    if (f.mouseDown && selectedNode >= 0 && selectedNode < static_cast<int>(b.Nodes.size())) {
        BrunchNode& n = b.Nodes[static_cast<std::size_t>(selectedNode)];
        n._x = n.x = f.mouseX;
        n._y = n.y = f.mouseY;
    }
}

void BranchSet::OnSpriteEditMode(Brunch& b, const BranchFrame& f, InputState* input) {
    OnEditMode(b, f, input);
    // The root is left out because it shows the branch picture, not a leaf cell. The wheel value
    // wraps to 0..9: 23 gives 3, -4 gives 4.
    if (!f.mouseDown && input && selectedNode > 0 && selectedNode < static_cast<int>(b.Nodes.size()))
        b.Nodes[static_cast<std::size_t>(selectedNode)].frm = std::abs(input->wheel() % 10);
}

const char* BranchSet::modeName(int mode) {
    switch (mode) {
    case Brunch::CREATE_BRUNCH: return "CREATE_BRUNCH";
    case Brunch::EDIT_BRUNCH: return "EDIT_BRUNCH";
    case Brunch::SPRITE_EDIT: return "SPRITE_EDIT_MODE";
    default: return "GAME_MODE";
    }
}

void BranchSet::Update(Graphics& g, const DWind* wind, const BranchFrame& frame, InputState* input) {
    if (brunchList.empty()) {
        // The new branch has no nodes; Load is what fills it from the file.
        curBrunch = &newBrunch();
        return;
    }
    // The editor exists only in debug mode; in play Tab and Backspace are
    // not the branches' to take.
    if (frame.debugMode && input) {
        // Stepping through the modes this way relies on their being numbered 0 to 3.
        if (input->keyHit(Key::Tab)) brunchMode = (brunchMode + 1) % 4;
        if (frame.backspaceHit) RemoveLast();
    } else {
        brunchMode = Brunch::GAME_MODE;
    }
    // Called once before the loop, because it moves the nodes of all branches itself.
    if (brunchMode == Brunch::GAME_MODE) OnGameMode(wind);
    for (auto& b : brunchList) {
        switch (brunchMode) {
        case Brunch::CREATE_BRUNCH:
            OnCreateMode(*b, frame);
            OnEditorDraw(g, *b, false);
            // Must follow OnEditorDraw, which puts x back to rest; the reach would otherwise be
            // measured from swayed positions.
            Calculate(*b);
            break;
        case Brunch::EDIT_BRUNCH:
            OnEditMode(*b, frame, input);
            OnEditorDraw(g, *b, false);
            break;
        case Brunch::SPRITE_EDIT:
            OnSpriteEditMode(*b, frame, input);
            OnEditorDraw(g, *b, true);
            break;
        default: OnGameModeDraw(g, *b, false); break;
        }
        // Ctrl+S saves, Ctrl+L reloads and drops unsaved edits, Shift+Delete empties the node list
        // in memory without touching the file.
        if (brunchMode != Brunch::GAME_MODE && input) {
            const bool ctrl = input->keyDown(Key::LeftCtrl);
            if (ctrl && input->keyHit(Key::S)) Save(*b);
            else if (ctrl && input->keyHit(Key::L)) LoadBrunch(*b);
            else if (input->keyDown(Key::LeftShift) && input->keyHit(Key::Delete)) b->Nodes.clear();
        }
    }
    if (frame.debugMode && g.state().font) {
        const std::string name = modeName(brunchMode);
        g.setColour(255, 255, 255);
        g.drawText(name, std::floor(g.virtualWidth() / 2 - static_cast<float>(g.textWidth(name)) / 2), 10);
    }
}

}  // namespace qm
