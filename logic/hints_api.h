// The hint code as other game logic uses it: the hint sparkle on an object
// and its removal when the level is left. The task list implements it; the
// recording version keeps the calls.
#pragma once

#include <string>
#include <vector>

namespace qm {

class HintsApi {
public:
    virtual ~HintsApi() = default;
    // The hint sparkle over the named object at (x, y).
    virtual void ShowHintAtObject(const std::string& name, float x, float y) = 0;
    virtual void destroyHintSparkle() = 0;
};

class RecordingHints final : public HintsApi {
public:
    void ShowHintAtObject(const std::string& name, float x, float y) override { shown.push_back(name); }
    void destroyHintSparkle() override { ++destroyed; }

    std::vector<std::string> shown;
    int destroyed = 0;
};

} // namespace qm
