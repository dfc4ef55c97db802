/*
 * Turns the text of an effects library into named effect definitions that can be looked up. Load
 * reads a file and hands it to Parse, which splits each line into words, opens and closes effects,
 * and lets readEmitterLine fill the open emitter; curve lines go on through readCurve to Curve.
 * Problems are logged through Reader with their line number and parsing goes on. LoadImages works
 * on the effects already in the list, so it has to run after Load or Parse.
 */
#include "fx/effects_library.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "base/log.h"
#include "platform/files.h"

namespace qm {

namespace {

constexpr std::size_t kMaxLibraryBytes = 4u << 20;
constexpr std::size_t kMaxCurvePoints = 64;

}  // namespace

// Keeps points_ non-empty and sorted, which evaluate relies on when it reads the front and back;
// an empty list therefore leaves the curve as it was. The stable sort keeps points of equal time
// in the order given, so two of them form a step.
void Curve::setPoints(std::vector<std::pair<float, float>> points) {
    if (points.empty()) return;
    std::stable_sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
    points_ = std::move(points);
    compile();
}

// Finds the first point at or after t and mixes it with the one before. With points 0:0, 0.2:1 and
// 1:0, t = 0.1 gives 0 + 1 * 0.1 / 0.2 = 0.5. With two inner points at 0.5, t = 0.5 gives the
// value of the first, and later times start from the second.
float Curve::evaluate(float t) const {
    if (t <= points_.front().first) return points_.front().second;
    if (t >= points_.back().first) return points_.back().second;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const auto& [t1, v1] = points_[i];
        if (t > t1) continue;
        const auto& [t0, v0] = points_[i - 1];
        const float span = t1 - t0;
        return span > 0 ? v0 + (v1 - v0) * (t - t0) / span : v1;
    }
    return points_.back().second;
}

// Entry i holds the value at i / 63, so entry 0 is birth and entry 63 is death. This must run
// after each change of points_, since at and atIndex read only the table. A step between points is
// smeared over one table interval, about 1.6% of the life.
void Curve::compile() {
    for (int i = 0; i < kTableSize; ++i)
        table_[static_cast<std::size_t>(i)] = evaluate(static_cast<float>(i) / (kTableSize - 1));
}

namespace {

// ---------------------------------------------------------------- reading

struct Reader {
    Log& log;
    const std::string& source;
    int line = 0;

    void problem(const std::string& what) const {
        log.line("effects: " + source + ":" + std::to_string(line) + ": " + what);
    }
};

// Splits a line into words; "quoted words" may hold blanks; '#' starts a
// comment outside quotes.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word starts, so a '#' inside a word, as in leaf#2, stays part of it.
        if (c == '#') break;
        if (c == '"') {
            // Without a closing quote the word runs to the end of the line.
            const std::size_t end = line.find('"', i + 1);
            out.emplace_back(line.substr(i + 1, (end == std::string_view::npos ? line.size() : end) - i - 1));
            i = end == std::string_view::npos ? line.size() : end + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        out.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

// A finite number inside [lo, hi]; anything else is reported and gives the
// fallback (or the nearest bound).
float number(const Reader& r, const std::string& word, float lo, float hi, float fallback) {
    // The whole word must be a number: for 12px from_chars stops at the p, so p differs from end
    // and the fallback is used. It also accepts inf and nan, which isfinite turns away. A value
    // too large for a float gives the fallback as well, while 6000 against a limit of 5000 becomes
    // 5000.
    float v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc() || p != end || !std::isfinite(v)) {
        r.problem("not a number: \"" + word + "\"");
        return fallback;
    }
    if (v < lo || v > hi) {
        r.problem("value " + word + " out of range, kept within " + std::to_string(lo) + ".." + std::to_string(hi));
        return std::clamp(v, lo, hi);
    }
    return v;
}

// Reads "base [random]" into two fields.
void pair(const Reader& r, const std::vector<std::string>& w, float lo, float hi, float& base, float& random) {
    // The field's present value is the fallback, so a missing or unreadable word changes nothing.
    // The random part may be as large as the width of the range: for life, 1..600000, that is
    // 599999.
    if (w.size() > 1) base = number(r, w[1], lo, hi, base);
    if (w.size() > 2) random = number(r, w[2], 0, hi - lo, random);
}

constexpr float kBig = 100000.0f;

const std::unordered_map<std::string_view, Attribute>& attributeNames() {
    static const std::unordered_map<std::string_view, Attribute> names = {
        {"size", Attribute::Size},     {"scalex", Attribute::ScaleX},     {"scaley", Attribute::ScaleY},
        {"alpha", Attribute::Alpha},   {"velocity", Attribute::Velocity}, {"spin", Attribute::Spin},
        {"weight", Attribute::Weight}, {"red", Attribute::Red},           {"green", Attribute::Green},
        {"blue", Attribute::Blue}};
    return names;
}

void readCurve(const Reader& r, const std::vector<std::string>& w, EmitterDef& e) {
    if (w.size() < 2) return r.problem("curve without a name");
    auto it = attributeNames().find(w[1]);
    if (it == attributeNames().end()) return r.problem("unknown curve \"" + w[1] + "\"");
    const bool colour = it->second == Attribute::Red || it->second == Attribute::Green || it->second == Attribute::Blue;
    const float hi = colour ? 255.0f : kBig;
    std::vector<std::pair<float, float>> points;
    bool ordered = true;
    for (std::size_t i = 2; i < w.size() && points.size() < kMaxCurvePoints; ++i) {
        const std::size_t colon = w[i].find(':');
        if (colon == std::string::npos) {
            r.problem("curve point without ':' \"" + w[i] + "\"");
            continue;
        }
        // An unreadable time becomes 0 and an unreadable value 1, and the point is still added; a
        // word without a colon adds none.
        const float t = number(r, w[i].substr(0, colon), 0, 1, 0);
        const float v = number(r, w[i].substr(colon + 1), colour ? 0.0f : -kBig, hi, 1);
        if (!points.empty() && t < points.back().first) ordered = false;
        points.emplace_back(t, v);
    }
    if (points.empty()) return r.problem("curve \"" + w[1] + "\" has no points, default kept");
    if (!ordered) r.problem("curve \"" + w[1] + "\" points out of order, sorted by time");
    e.curve(it->second).setPoints(std::move(points));
}

// One emitter line; false when the keyword is unknown.
bool readEmitterLine(const Reader& r, const std::vector<std::string>& w, EmitterDef& e) {
    const std::string& k = w[0];
    // Unlike pair, arg does not keep the field's present value: a keyword whose number is missing
    // sets the given default. An image line with a path alone therefore puts the cells back to 32
    // by 32.
    auto arg = [&](std::size_t i, float lo, float hi, float fallback) {
        return w.size() > i ? number(r, w[i], lo, hi, fallback) : fallback;
    };
    if (k == "image") {
        if (w.size() > 1) e.imagePath = w[1];
        e.cellWidth = static_cast<int>(arg(2, 1, 4096, 32));
        e.cellHeight = static_cast<int>(arg(3, 1, 4096, 32));
    } else if (k == "frames") {
        e.firstFrame = static_cast<int>(arg(1, 0, 1024, 0));
        e.frameCount = static_cast<int>(arg(2, 1, 1024, 1));
    } else if (k == "animate") {
        if (w.size() > 1 && w[1] == "random") e.randomFrame = true;
        else e.animateFps = arg(1, 0, 240, 0);
    } else if (k == "blend") {
        if (w.size() > 1 && w[1] == "add") e.blend = BlendMode::Light;
        else if (w.size() > 1 && w[1] == "alpha") e.blend = BlendMode::Alpha;
        else r.problem("blend is \"alpha\" or \"add\"");
    } else if (k == "rate") {
        e.rate = arg(1, 0, 10000, 0);
    } else if (k == "burst") {
        e.burst = static_cast<int>(arg(1, 0, 5000, 0));
    } else if (k == "duration") {
        e.durationMs = arg(1, 0, 3.6e6f, 0);
    } else if (k == "life") {
        pair(r, w, 1, 600000, e.lifeMs, e.lifeRandomMs);
    } else if (k == "speed") {
        pair(r, w, -kBig, kBig, e.speed, e.speedRandom);
    } else if (k == "angle") {
        e.angle = arg(1, -3600, 3600, 0);
    } else if (k == "spread") {
        e.spread = arg(1, 0, 360, 0);
    } else if (k == "weight") {
        pair(r, w, -kBig, kBig, e.weight, e.weightRandom);
    } else if (k == "size") {
        pair(r, w, 0, 4096, e.size, e.sizeRandom);
    } else if (k == "spin") {
        pair(r, w, -kBig, kBig, e.spin, e.spinRandom);
    } else if (k == "rotation") {
        if (w.size() > 1 && w[1] == "align") e.alignToMotion = true;
        else pair(r, w, -3600, 3600, e.rotation, e.rotationRandom);
    } else if (k == "jitter") {
        e.jitter = arg(1, 0, kBig, 0);
    } else if (k == "colour") {
        // Replaces all three channels with flat curves, so a colour line after a "curve red" line
        // discards that curve, while the other order keeps it.
        e.curve(Attribute::Red) = Curve(arg(1, 0, 255, 255));
        e.curve(Attribute::Green) = Curve(arg(2, 0, 255, 255));
        e.curve(Attribute::Blue) = Curve(arg(3, 0, 255, 255));
    } else if (k == "curve") {
        readCurve(r, w, e);
    } else {
        return false;
    }
    return true;
}

EmitterDef freshEmitter(std::string name) {
    EmitterDef e;
    e.name = std::move(name);
    // A new Curve is flat at 1, which is almost black on the 0..255 colour scale, so these
    // channels begin at 255.
    for (Attribute a : {Attribute::Red, Attribute::Green, Attribute::Blue}) e.curve(a) = Curve(255);
    return e;
}

}  // namespace

// Works on two levels: effect is the definition being built, and emitter points at its open
// emitter or is null. Definitions join effects_ only through finishEffect, and nothing is cleared
// first, so a second call adds to what is already loaded.
void tlEffectsLibrary::Parse(std::string_view text, const std::string& source, Log& log) {
    Reader r{log, source};
    std::shared_ptr<EffectDef> effect;
    EmitterDef* emitter = nullptr;
    bool skippingEmitter = false;  // an emitter past the limit: read and dropped
    EmitterDef dropped;
    auto finishEffect = [&] {
        if (!effect) return;
        if (effects_.size() >= kMaxEffects) {
            r.problem("more than " + std::to_string(kMaxEffects) + " effects, \"" + effect->name + "\" dropped");
        } else {
            // A later effect of the same name replaces the earlier one.
            auto same =
                std::find_if(effects_.begin(), effects_.end(), [&](auto& e) { return e->name == effect->name; });
            // Swaps the pointer instead of editing the old definition, so anyone still holding
            // that one keeps it unchanged. The new effect takes over the old place in the order.
            if (same != effects_.end()) *same = effect;
            else effects_.push_back(effect);
        }
        effect.reset();
    };
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++r.line;
        const std::vector<std::string> w = words(text.substr(start, end - start));
        start = end + 1;
        if (w.empty()) continue;
        const std::string& k = w[0];
        if (k == "effect") {
            if (effect) {
                r.problem("\"effect\" inside effect \"" + effect->name + "\": the open effect ends here");
                finishEffect();
            }
            emitter = nullptr;
            skippingEmitter = false;
            effect = std::make_shared<EffectDef>();
            effect->name = w.size() > 1 ? w[1] : "";
            if (effect->name.empty()) r.problem("effect without a name");
        } else if (!effect) {
            r.problem("\"" + k + "\" outside an effect");
        } else if (k == "emitter") {
            if (emitter) r.problem("\"emitter\" inside an emitter: the open emitter ends here");
            if (effect->emitters.size() >= kMaxEmittersPerEffect) {
                // Logged once per effect: the flag survives the end of a dropped emitter and is
                // cleared when the effect closes or another opens.
                if (!skippingEmitter)
                    r.problem("more than " + std::to_string(kMaxEmittersPerEffect) + " emitters in \"" + effect->name +
                              "\", the rest dropped");
                skippingEmitter = true;
                // The extra emitter's lines still go through the reader, so their problems are
                // logged and its "end" is not taken for the effect's.
                dropped = freshEmitter("");
                emitter = &dropped;
            } else {
                effect->emitters.push_back(freshEmitter(w.size() > 1 ? w[1] : ""));
                // push_back may move the earlier emitters, so the pointer is taken afresh after
                // each one.
                emitter = &effect->emitters.back();
            }
        } else if (k == "end") {
            // The first "end" closes the emitter, the next one the effect. Emitters do not nest: a
            // second emitter line has already closed the first, which needs no "end" of its own.
            if (emitter) {
                emitter = nullptr;
            } else {
                finishEffect();
                skippingEmitter = false;
            }
        } else if (emitter) {
            if (!readEmitterLine(r, w, *emitter)) r.problem("unknown emitter keyword \"" + k + "\"");
        } else if (k == "area") {
            if (w.size() > 2) {
                effect->areaW = number(r, w[1], 0, kBig, 0);
                effect->areaH = number(r, w[2], 0, kBig, 0);
            }
        } else {
            r.problem("unknown effect keyword \"" + k + "\"");
        }
    }
    if (effect) {
        r.problem("file ends inside effect \"" + effect->name + "\"; it is kept as read");
        finishEffect();
    }
}

bool tlEffectsLibrary::Load(const std::filesystem::path& file, Log& log) {
    auto text = files::readFile(file, kMaxLibraryBytes);
    if (!text) {
        log.line("effects: cannot read " + file.string());
        return false;
    }
    Parse(*text, file.filename().string(), log);
    return true;
}

void tlEffectsLibrary::LoadImages(Graphics& graphics, const std::filesystem::path& gameDir) {
    std::unordered_map<std::string, ImageRef> loaded;
    for (auto& effect : effects_) {
        for (EmitterDef& e : effect->emitters) {
            if (e.imagePath.empty() || e.imagePath.find("..") != std::string::npos) continue;
            // The cell size is part of the key because the same picture cut differently has
            // different frames. An empty result is stored too, so a missing picture is tried once
            // per call.
            const std::string key =
                e.imagePath + "|" + std::to_string(e.cellWidth) + "x" + std::to_string(e.cellHeight);
            auto it = loaded.find(key);
            if (it == loaded.end()) {
                ImageRef img =
                    graphics.loadAnimImage((gameDir / e.imagePath).string(), e.cellWidth, e.cellHeight, 0, 1024);
                it = loaded.emplace(key, img).first;
            }
            e.image = it->second;
            if (e.image) {
                // The first frame is limited before the count, which depends on it. With 8 frames
                // in the picture, first 6 and count 4 become 6 and 2, and first 10 becomes 7 with
                // a count of 1.
                e.firstFrame = std::min(e.firstFrame, std::max(0, e.image->frames - 1));
                e.frameCount = std::max(1, std::min(e.frameCount, e.image->frames - e.firstFrame));
            }
        }
    }
}

std::vector<std::string> tlEffectsLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(effects_.size());
    for (const auto& e : effects_) out.push_back(e->name);
    return out;
}

std::shared_ptr<const EffectDef> tlEffectsLibrary::GetEffect(std::string_view name) const {
    for (const auto& e : effects_)
        if (e->name == name) return e;
    return nullptr;
}

}  // namespace qm
