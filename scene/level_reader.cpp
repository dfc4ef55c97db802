/*
 * Turns level file records into typed sprites and hotspots. The two record functions at the end
 * ask a RecordReader for each element by name; it parses the text, reports what does not parse,
 * and sends every number through clamped, which finds the field's range and logs a value it has to
 * move into it. A bad value therefore never stops the reading: the field gets a usable number and
 * the next element follows. reportRecordNames stands apart from this path: it walks the whole list
 * of records and only logs.
 */
#include "scene/level_reader.h"

#include "base/log.h"
#include "base/text.h"
#include "scene/scene_object.h"
#include "scene/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace qm {

namespace {

// The accepted range of every number in a level file. Fields not listed take
// the general range, wide enough for any position, size, layer or flag.
struct NumberRange {
    std::string_view field;
    double lo, hi;
};
constexpr NumberRange kGeneralRange{"", -1e6, 1e6};
// The key is the element name passed to integer, decimal, pair or inRange, so a name that matches
// no entry takes the general range without notice. Each range must contain 0, because clamped puts
// 0 in place of NaN before it compares.
constexpr NumberRange kRanges[] = {
    {"animationTime", -1000, 1000},  // frames per second
    {"fps", -1000, 1000},            // a sequence's frames per second
    {"cellWidth", 0, 16384},
    {"cellHeight", 0, 16384},
    {"cellCountX", -1, 16384},
    {"cellCountY", -1, 16384},
    {"frameCount", 0, 65536},
    // A sprite's drawn size: up to the largest picture the game loads, drawn
    // at its own size (over thirteen canvases wide). Beyond that a size is no
    // picture anyone sees, only memory for the rasteriser.
    {"size", -16384, 16384},
};

const NumberRange& rangeOf(std::string_view field) {
    for (const NumberRange& r : kRanges)
        if (r.field == field) return r;
    return kGeneralRange;
}

std::string logNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

RecordReader::RecordReader(const XmlNode& record, Log& log, std::string file)
      : record_(record), log_(log), file_(std::move(file)), object_(record.attrOr("name", "")) {}

bool RecordReader::has(const char* element) const { return static_cast<bool>(record_.child(element)); }

std::string RecordReader::text(const char* element) const {
    // An element written twice (the image map repeats "imageName" and
    // "animDataName") is read twice in file order: the last one wins.
    const auto all = record_.children(element);
    return all.empty() ? std::string() : std::string(trim(all.back().text()));
}

void RecordReader::report(const std::string& what) const {
    const std::string msg = "Level file " + file_ + ": object \"" + object_ + "\" " + what;
    log_.line(msg);
    log_.console(msg);
}

void RecordReader::reportBad(const char* element, const std::string& value) const {
    report("has a bad " + std::string(element) + " value \"" + value + "\"");
}

// Works in double because it serves both int and float callers, and a double holds every int
// exactly. A cellWidth of 20000 is logged and comes back as 16384; a value on a limit passes
// unchanged.
double RecordReader::clamped(const char* element, double value) const {
    const NumberRange& range = rangeOf(element);
    // NaN fails both comparisons below and std::clamp would hand it back, and converting it to int
    // is undefined, so it has to go first.
    if (std::isnan(value)) value = 0;
    if (value >= range.lo && value <= range.hi) return value;
    const double fixed = std::clamp(value, range.lo, range.hi);
    const std::string msg = "Level file " + file_ + ": object \"" + object_ + "\" has " + element + " " +
                            logNumber(value) + " out of range; " + logNumber(fixed) + " is used";
    log_.line(msg);
    log_.console(msg);
    return fixed;
}

int RecordReader::inRange(const char* field, int value) const { return static_cast<int>(clamped(field, value)); }

// A missing element gives 0 with no log line. Text that parseInt refuses is reported and then read
// by the lenient toInt, and that result is range-checked too.
int RecordReader::integer(const char* element) const {
    if (!has(element)) return 0;
    const std::string t = text(element);
    std::optional<int> v = parseInt(t);
    if (!v) reportBad(element, t);
    return static_cast<int>(clamped(element, v ? *v : toInt(t)));
}

float RecordReader::decimal(const char* element) const {
    if (!has(element)) return 0.0f;
    const std::string t = text(element);
    std::optional<float> v = parseFloat(t);
    if (!v) reportBad(element, t);
    return static_cast<float>(clamped(element, v ? *v : toFloat(t)));
}

// Both halves are checked against the one range of the element, so a size of "20000 10" becomes
// 16384 by 10.
Vec2 RecordReader::pair(const char* element) const {
    if (!has(element)) return {};
    const std::string t(trim(text(element)));
    std::vector<std::string> parts;
    // Repeated blanks leave empty parts; without dropping them "10  20" would count as three parts
    // and be reported.
    for (auto& p : split(t, ' '))
        if (!p.empty()) parts.push_back(std::move(p));
    auto x = parts.size() == 2 ? parseFloat(parts[0]) : std::nullopt;
    auto y = parts.size() == 2 ? parseFloat(parts[1]) : std::nullopt;
    if (!x || !y) reportBad(element, t);
    // Any count other than two leaves x and y unset, so the pair is reported once and what is
    // there is still used: "5" gives (5, 0), and "10 20 30" gives (10, 20).
    const float rawX = x ? *x : parts.size() > 0 ? toFloat(parts[0]) : 0.0f;
    const float rawY = y ? *y : parts.size() > 1 ? toFloat(parts[1]) : 0.0f;
    return {static_cast<float>(clamped(element, rawX)), static_cast<float>(clamped(element, rawY))};
}

namespace {

// Tokens are separated by blanks and their fields by colons, in fixed order. "walk:0:7:12" gives
// the name walk, frames 0 to 7 at 12 fps, and 0 for the five flags left out. A token without a
// colon is skipped.
std::vector<seqType> readSequences(const RecordReader& in, const std::string& text) {
    std::vector<seqType> out;
    for (const auto& token : split(trim(text), ' ')) {
        if (token.empty()) continue;
        auto f = split(token, ':');
        if (f.size() < 2) continue;
        // The name passed here only selects the range and appears in the log line; the position in
        // the token decides which field is read.
        auto field = [&](std::size_t i, const char* name) { return in.inRange(name, i < f.size() ? toInt(f[i]) : 0); };
        seqType s;
        s.name = f[0];
        s.fromFrame = field(1, "fromFrame");
        s.toFrame = field(2, "toFrame");
        s.fps = field(3, "fps");
        s.first = field(4, "first");
        s.animationCycle = field(5, "animationCycle");
        s.randomStart = field(6, "randomStart");
        s.animationPingPong = field(7, "animationPingPong");
        s.animationReverse = field(8, "animationReverse");
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

void reportRecordNames(const XmlNode& root, Log& log, const std::string& file) {
    auto report = [&](const std::string& msg) {
        log.line("Level file " + file + ": " + msg);
        log.console("Level file " + file + ": " + msg);
    };
    // The kind is part of the key, so a sprite and a hotspot may share a name without a report.
    std::map<std::pair<std::string, std::string>, int> named;  // (kind, name) -> records
    std::vector<std::pair<std::string, std::string>> order;
    int records = 0;
    for (const XmlNode& record : root.children()) {
        const std::string kind = record.name();
        if (kind != "Sprite" && kind != "SceneObject") continue;
        // Counted before the name is looked at, so the number in the "no name" message is the
        // record's place, from 1, among the sprites and hotspots of the file.
        ++records;
        const std::string name(trim(record.attrOr("name", "")));
        if (name.empty()) {
            report("object " + std::to_string(records) + " (a " + kind + ") has no name");
            continue;
        }
        XmlNode cls = record.child("class");
        if (kind == "Sprite" && cls && (trim(cls.text()) == "HO_Class" || trim(cls.text()) == "HidenObject")) continue;
        // A key enters the list only when its count reaches 2, so each shared name is reported
        // once, after the loop, with its final count: three sprites named "lamp" give one line
        // that says 3.
        if (++named[{kind, name}] == 2) order.emplace_back(kind, name);
    }
    if (records == 0) report("the level has no objects");
    for (const auto& key : order)
        report(std::to_string(named[key]) + " " + key.first + " objects are named \"" + key.second +
               "\"; only the first answers to the name");
}

// Elements guarded by has keep the sprite's present value when they are missing; the others are
// overwritten with an empty string or 0.
void readSpriteRecord(const RecordReader& in, Sprite& s) {
    s.name = in.objectName();
    if (in.has("imageMapName")) {
        s.imageMapName = in.text("imageMapName");
        s.imageMap.name = s.imageMapName;
    }
    s.animDataName = in.text("animDataName");
    s.frame = in.integer("frame");
    if (in.has("class2")) s.class2 = in.text("class2");
    s.class_ = in.text("class");
    s.useMouseEvents = in.integer("useMouseEvents");
    s.position = in.pair("position");
    s.size = in.pair("size");
    s.rotation = in.decimal("rotation");
    s.autoRotation = in.decimal("autoRotation");
    s.flipHorizontal = in.integer("flipHorizontal");
    s.flipVertical = in.integer("flipVertical");
    s.parentName = in.text("parent");
    s.childrenNames = in.text("children");
    s.enabled = in.integer("enabled");
    s.visible = in.integer("visible");
    s.layer = in.integer("layer");
    s.group = in.integer("group");
    s.persistent = in.integer("persistent");
    if (in.has("dynamicFields")) s.dynamicFields = in.text("dynamicFields");

    // The presence of cellCountX decides whether the record carries its own image map; without it
    // the sprite's map keeps all but the name set above.
    if (!in.has("cellCountX")) return;
    ImageMapDatablock& m = s.imageMap;
    m.imageName = in.text("imageName");
    m.cellCountX = in.integer("cellCountX");
    m.cellCountY = in.integer("cellCountY");
    m.cellWidth = in.integer("cellWidth");
    m.cellHeight = in.integer("cellHeight");
    m.animSequence = in.text("animSequence");
    m.animated = in.integer("animated");
    m.blendColor = in.text("blendColor");
    if (in.has("multiSequence")) {
        m.multiSeqence = in.integer("multiSequence");
        const std::string seqText = in.text("sequences");
        m.SEQUENCES = readSequences(in, seqText);
        // A blank list leaves no sequences to choose from, so the flag is switched off whatever
        // the record says.
        if (trim(seqText).empty()) m.multiSeqence = 0;
    }
    // Read as a decimal, then cut toward zero: "12.5" becomes 12. The range check has already
    // limited it to 1000 either way, so the cast fits an int.
    m.animationTime = static_cast<int>(in.decimal("animationTime"));
    m.animationCycle = in.integer("animationCycle");
    m.randomStart = in.integer("randomStart");
    m.startFrame = in.integer("startFrame");
    m.animationPingPong = in.integer("animationPingPong");
    m.animationReverse = in.integer("animationReverse");
    s.animDataName = in.text("animDataName");
    m.frameCount = in.integer("frameCount");
    m.imageName = in.text("imageName");
}

void readSceneObjectRecord(const RecordReader& in, SceneObject& h) {
    h.name = in.objectName();
    if (in.has("HandCursor")) h.handCursor = in.integer("HandCursor");
    const Vec2 p0 = in.pair("position0");
    const Vec2 p1 = in.pair("position1");
    h.x0 = p0.x;
    h.y0 = p0.y;
    h.x1 = p1.x;
    h.y1 = p1.y;
    const std::string cls = in.text("class");
    // An unknown class is reported but the hotspot is still filled, with Unknown as its class.
    const std::optional<HotspotClass> known = parseHotspotClass(cls);
    h.class_ = known.value_or(HotspotClass::Unknown);
    if (!known) in.report("has an unknown hotspot class \"" + cls + "\"");
    h.locked = in.integer("locked");
    if (in.has("sparkle")) h.sparkleOn = in.integer("sparkle");
    h.arrow = "Null";
    if (!in.has("dynamicFields")) return;
    h.dynamicFields = in.text("dynamicFields");
    // The parts go by position: the first is the arrow, for Navigation hotspots only, the second
    // the code, the third the extra entries. Later parts are ignored.
    auto parts = split(trim(h.dynamicFields), ' ');
    if (h.class_ == HotspotClass::Navigation && !parts.empty()) h.arrow = parts[0];
    if (parts.size() > 1) h.code = parts[1];
    if (parts.size() > 2) {
        std::string entries;
        const std::string& raw = parts[2];
        // Line breaks inside the third part separate its entries and become one semicolon each. A
        // carriage return swallows the line feed after it, so a Windows line end does not produce
        // an empty entry.
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\r') {
                entries += ';';
                if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
            } else if (raw[i] == '\n') {
                entries += ';';
            } else {
                entries += raw[i];
            }
        }
        h.extraFields = std::move(entries);
    }
}

}  // namespace qm
