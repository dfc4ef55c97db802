// Records a session's input as an input script (the grammar of script.h), so
// that a headless run of the script with the same seed repeats the session.
// Called once a frame, right where the script player is updated, with the
// input as the frame will see it; the waits are written on the game clock and
// count the frames the player spends on a command (a click or a key is
// released in a frame of its own), so the replay acts in the same frames.
// A press and release inside one frame is a click; a key held past the next
// frame is a hold. A mouse button held longer is still written as one click,
// and the wheel is not written (the grammar has neither drags nor the wheel).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/script.h"
#include "platform/input.h"

namespace qm {

class ScriptRecorder {
public:
    // Text put before the first command (comments saying how to replay).
    explicit ScriptRecorder(std::string header = {}) : text_(std::move(header)) {}

    void observe(std::int64_t nowMs, const InputState& input, const ScriptRequests& requests);
    const std::string& text() const { return text_; }

private:
    struct Snapshot {
        float x = 0, y = 0;
        std::array<std::uint32_t, 3> mouse{};
        std::array<std::uint32_t, static_cast<std::size_t>(Key::Count)> keys{};
        std::array<std::uint32_t, static_cast<std::size_t>(PadButton::Count)> pads{};
        std::array<StickPosition, 2> sticks{};
        std::uint64_t chars = 0;
    };
    static Snapshot snapshot(const InputState& input);
    // One command; `busyFrames` is how many frames after this one the player
    // spends on it before it reads the next command.
    void emit(std::int64_t nowMs, const std::string& line, int busyFrames);
    void followHeldKeys(std::int64_t nowMs, const InputState& input);

    std::string text_;
    bool started_ = false;
    Snapshot last_;
    std::int64_t freeSince_ = 0;  // clock of the frame the player next reads commands in
    int busyFrames_ = 0;
    bool blockedThisFrame_ = false;
    // The keys of the last key line, while they may still be held: a hold
    // rewrites that line (from keyLineAt_) once they are let go.
    std::vector<Key> keysDown_;
    std::string keyNames_;
    std::size_t keyLineAt_ = 0;
    std::int64_t keysPressedAt_ = 0;
    bool holding_ = false;
};

// A recording to a file: the path is tried when the recording starts, and
// the script is written whole (to a temporary file renamed into place) every
// second of game time and at the end, so a crash loses at most a second.
class ScriptRecording {
public:
    // False with the reason when the file cannot be written.
    bool start(const std::filesystem::path& file, std::string header, std::string* why);
    void observe(std::int64_t nowMs, const InputState& input, const ScriptRequests& requests);
    bool finish();
    bool active() const { return !file_.empty(); }

private:
    std::filesystem::path file_;
    ScriptRecorder recorder_;
    std::int64_t writtenAt_ = 0;
    std::size_t writtenSize_ = 0;
};

}  // namespace qm
