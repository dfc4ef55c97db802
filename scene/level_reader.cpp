#include "scene/level_reader.h"

#include "base/log.h"
#include "base/text.h"
#include "scene/scene_object.h"
#include "scene/sprite.h"

namespace qm {

RecordReader::RecordReader(const XmlNode& record, Log& log, std::string file)
    : record_(record), log_(log), file_(std::move(file)), object_(record.attrOr("name", "")) {}

bool RecordReader::has(const char* element) const { return static_cast<bool>(record_.child(element)); }

std::string RecordReader::text(const char* element) const {
    // An element written twice (the image map repeats "imageName" and
    // "animDataName") is read twice in file order: the last one wins.
    const auto all = record_.children(element);
    return all.empty() ? std::string() : std::string(trim(all.back().text()));
}

void RecordReader::reportBad(const char* element, const std::string& value) const {
    const std::string msg = "Level file " + file_ + ": object \"" + object_ + "\" has a bad " + element + " value \"" +
                            value + "\"";
    log_.line(msg);
    log_.console(msg);
}

int RecordReader::integer(const char* element) const {
    if (!has(element)) return 0;
    const std::string t = text(element);
    if (auto v = parseInt(t)) return *v;
    reportBad(element, t);
    return toInt(t);
}

float RecordReader::decimal(const char* element) const {
    if (!has(element)) return 0.0f;
    const std::string t = text(element);
    if (auto v = parseFloat(t)) return *v;
    reportBad(element, t);
    return toFloat(t);
}

Vec2 RecordReader::pair(const char* element) const {
    if (!has(element)) return {};
    const std::string t(trim(text(element)));
    std::vector<std::string> parts;
    for (auto& p : split(t, ' '))
        if (!p.empty()) parts.push_back(std::move(p));
    auto x = parts.size() == 2 ? parseFloat(parts[0]) : std::nullopt;
    auto y = parts.size() == 2 ? parseFloat(parts[1]) : std::nullopt;
    if (!x || !y) {
        reportBad(element, t);
        return {parts.size() > 0 ? toFloat(parts[0]) : 0.0f, parts.size() > 1 ? toFloat(parts[1]) : 0.0f};
    }
    return {*x, *y};
}

namespace {

std::vector<seqType> readSequences(const std::string& text) {
    std::vector<seqType> out;
    for (const auto& token : split(trim(text), ' ')) {
        if (token.empty()) continue;
        auto f = split(token, ':');
        if (f.size() < 2) continue;
        auto field = [&](std::size_t i) { return i < f.size() ? toInt(f[i]) : 0; };
        seqType s;
        s.name = f[0];
        s.fromFrame = field(1);
        s.toFrame = field(2);
        s.fps = field(3);
        s.first = field(4);
        s.animationCycle = field(5);
        s.randomStart = field(6);
        s.animationPingPong = field(7);
        s.animationReverse = field(8);
        out.push_back(std::move(s));
    }
    return out;
}

} // namespace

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
        m.SEQUENCES = readSequences(seqText);
        if (trim(seqText).empty()) m.multiSeqence = 0;
    }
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
    h.class_ = in.text("class");
    h.locked = in.integer("locked");
    if (in.has("sparkle")) h.sparkleOn = in.integer("sparkle");
    h.arrow = "Null";
    if (!in.has("dynamicFields")) return;
    h.dynamicFields = in.text("dynamicFields");
    auto parts = split(trim(h.dynamicFields), ' ');
    if (h.class_ == "Navigation" && !parts.empty()) h.arrow = parts[0];
    if (parts.size() > 1) h.code = parts[1];
    if (parts.size() > 2) {
        std::string entries;
        const std::string& raw = parts[2];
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

} // namespace qm
