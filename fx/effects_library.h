// The designed effects: a library of named effects read from a text file
// (docs/effects.md describes the format). An effect is a set of emitters; an
// emitter throws particles of one picture over the effect's area and gives
// each particle its size, alpha, colour, speed, spin and weight over its life
// as curves, compiled into lookup tables when the library is loaded.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics.h"

namespace qm {

class Log;

// A value over a particle's life (0 at birth, 1 at death), as points joined
// by straight lines; flat before the first and after the last point.
class Curve {
public:
    static constexpr int kTableSize = 64;

    Curve() { compile(); }
    explicit Curve(float constant) : points_{{0.0f, constant}} { compile(); }

    // Points are kept sorted by time; the table is compiled at once.
    void setPoints(std::vector<std::pair<float, float>> points);
    const std::vector<std::pair<float, float>>& points() const { return points_; }
    // Exact value from the points.
    float evaluate(float t) const;
    // From the compiled table, between its two nearest entries.
    float at(float t) const {
        const float f = (t < 0 ? 0 : (t > 1 ? 1 : t)) * (kTableSize - 1);
        const int i = static_cast<int>(f);
        if (i >= kTableSize - 1) return table_[kTableSize - 1];
        const auto k = static_cast<std::size_t>(i);
        return table_[k] + (table_[k + 1] - table_[k]) * (f - static_cast<float>(i));
    }
    float atIndex(int i) const { return table_[static_cast<std::size_t>(i)]; }

private:
    void compile();

    std::vector<std::pair<float, float>> points_{{0.0f, 1.0f}};
    std::array<float, kTableSize> table_{};
};

enum class Attribute : std::uint8_t { Size, ScaleX, ScaleY, Alpha, Velocity, Spin, Weight, Red, Green, Blue, Count };

struct EmitterDef {
    std::string name;
    std::string imagePath;  // relative to the game directory
    int cellWidth = 32, cellHeight = 32;
    int firstFrame = 0, frameCount = 1;
    float animateFps = 0;  // 0: each particle keeps one frame
    bool randomFrame = false;
    BlendMode blend = BlendMode::Alpha;
    float rate = 0;        // particles per second
    int burst = 0;         // particles at the start
    float durationMs = 0;  // how long the emitter throws particles; 0 forever
    float lifeMs = 1000, lifeRandomMs = 0;
    float speed = 0, speedRandom = 0;    // units per second
    float angle = 0, spread = 0;         // degrees, 0 up, clockwise
    float weight = 0, weightRandom = 0;  // downward pull, units per second squared
    float size = 16, sizeRandom = 0;     // units
    float spin = 0, spinRandom = 0;      // degrees per second
    float rotation = 0, rotationRandom = 0;
    bool alignToMotion = false;  // the picture points along its motion (head up)
    float jitter = 0;            // random wander, units per second squared
    std::array<Curve, static_cast<std::size_t>(Attribute::Count)> curves;
    ImageRef image;  // loaded with the library

    const Curve& curve(Attribute a) const { return curves[static_cast<std::size_t>(a)]; }
    Curve& curve(Attribute a) { return curves[static_cast<std::size_t>(a)]; }
};

struct EffectDef {
    std::string name;
    float areaW = 0, areaH = 0;
    std::vector<EmitterDef> emitters;
};

// tlEffectsLibrary: the library as loaded.
class tlEffectsLibrary {
public:
    static constexpr std::size_t kMaxEffects = 256;
    static constexpr std::size_t kMaxEmittersPerEffect = 16;

    // Reads the text; problems are logged as "effects: <source>:<line>: ..."
    // and skipped. Curves are compiled into tables as they are read.
    void Parse(std::string_view text, const std::string& source, Log& log);
    // Reads a file; false (after a log line) when it cannot be read.
    bool Load(const std::filesystem::path& file, Log& log);
    // Loads every emitter's picture from the game directory; an emitter whose
    // picture is missing draws nothing.
    void LoadImages(Graphics& graphics, const std::filesystem::path& gameDir);

    // nullptr when the library has no effect of that name.
    std::shared_ptr<const EffectDef> GetEffect(std::string_view name) const;
    std::size_t size() const { return effects_.size(); }
    // The effects' names, in the order read.
    std::vector<std::string> names() const;

private:
    std::vector<std::shared_ptr<EffectDef>> effects_;
};

}  // namespace qm
