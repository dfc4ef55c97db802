#include "core/script_recorder.h"

#include <charconv>

#include "platform/files.h"

namespace qm {

namespace {

// The shortest text that reads back as the same float: the replay must put
// the pointer on exactly the same spot.
std::string number(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr int kPressFrames = 2;  // the press, then a frame for the release
constexpr int kOneFrame = 1;     // screenshot and quit end the player's frame

}  // namespace

ScriptRecorder::Snapshot ScriptRecorder::snapshot(const InputState& input) {
    Snapshot s;
    s.x = input.mouseX();
    s.y = input.mouseY();
    for (std::size_t b = 0; b < s.mouse.size(); ++b) s.mouse[b] = input.mousePresses(static_cast<MouseButton>(b));
    for (std::size_t k = 0; k < s.keys.size(); ++k) s.keys[k] = input.keyPresses(static_cast<Key>(k));
    for (std::size_t p = 0; p < s.pads.size(); ++p) s.pads[p] = input.padPresses(static_cast<PadButton>(p));
    s.sticks = {input.stick(PadStick::Left), input.stick(PadStick::Right)};
    s.chars = input.charsTyped();
    return s;
}

void ScriptRecorder::emit(std::int64_t nowMs, const std::string& line, int busyFrames) {
    // The player reads commands again from freeSince_: a wait from there
    // brings it to this frame. A command in a frame the player is still busy
    // with an earlier one follows that one as soon as it can.
    if (busyFrames_ == 0 && !holding_ && !blockedThisFrame_ && nowMs > freeSince_) {
        text_ += "wait " + std::to_string(nowMs - freeSince_) + "\n";
        freeSince_ = nowMs;
    }
    text_ += line;
    text_ += '\n';
    if (busyFrames > 0) {
        blockedThisFrame_ = true;
        busyFrames_ = busyFrames;
    }
}

void ScriptRecorder::observe(std::int64_t nowMs, const InputState& input, const ScriptRequests& requests) {
    const Snapshot now = snapshot(input);
    if (!started_) {
        started_ = true;
        freeSince_ = nowMs;
    } else if (busyFrames_ > 0 && --busyFrames_ == 0) {
        freeSince_ = nowMs;
    }
    blockedThisFrame_ = false;
    if (!keysDown_.empty()) followHeldKeys(nowMs, input);
    const std::string at = number(now.x) + " " + number(now.y);

    // What the player does without ending its frame comes first.
    const bool pressed = now.mouse[0] != last_.mouse[0] || now.mouse[1] != last_.mouse[1];
    if (!pressed && (now.x != last_.x || now.y != last_.y)) emit(nowMs, "move " + at, 0);
    if (now.chars > last_.chars) {
        std::string typed;
        for (char32_t c : input.recentChars(static_cast<std::size_t>(now.chars - last_.chars)))
            if (c >= 0x20 && c != 0x7F) appendUtf8(typed, c);
        if (!typed.empty()) emit(nowMs, "type " + typed, 0);
    }
    for (std::size_t s = 0; s < now.sticks.size(); ++s) {
        if (now.sticks[s].x == last_.sticks[s].x && now.sticks[s].y == last_.sticks[s].y) continue;
        emit(nowMs,
             std::string(s == 0 ? "stick " : "stick right ") + number(now.sticks[s].x) + " " + number(now.sticks[s].y),
             0);
    }
    for (const ScriptRequests::Item& item : requests.give) emit(nowMs, "give " + item.code + " " + item.name, 0);
    if (requests.suspend) emit(nowMs, *requests.suspend ? "suspend" : "resume", 0);

    for (std::uint32_t n = last_.mouse[0]; n < now.mouse[0]; ++n) emit(nowMs, "click " + at, kPressFrames);
    for (std::uint32_t n = last_.mouse[1]; n < now.mouse[1]; ++n) emit(nowMs, "rclick " + at, kPressFrames);
    // Keys pressed in this frame go down together, with any key already held.
    std::string held, hit;
    std::vector<Key> down;
    for (std::size_t k = 1; k < now.keys.size(); ++k) {
        const Key key = static_cast<Key>(k);
        std::string* into = now.keys[k] != last_.keys[k] ? &hit : input.keyDown(key) ? &held : nullptr;
        if (!into) continue;
        *into += (into->empty() ? "" : "+") + std::string(keyName(key));
        if (input.keyDown(key)) down.push_back(key);
    }
    if (!hit.empty()) {
        // Keys still held from the last key line go down with these: that
        // line stays a key hit, and these come in the player's next frame.
        holding_ = false;
        keyNames_ = held.empty() ? hit : held + "+" + hit;
        emit(nowMs, "key " + keyNames_, kPressFrames);
        keyLineAt_ = text_.size() - keyNames_.size() - 5;
        keysDown_ = std::move(down);
        keysPressedAt_ = nowMs;
        holding_ = false;
    }
    for (std::size_t p = 0; p < now.pads.size(); ++p)
        for (std::uint32_t n = last_.pads[p]; n < now.pads[p]; ++n)
            emit(nowMs, "pad " + std::string(padButtonName(static_cast<PadButton>(p))), kPressFrames);

    for (const std::string& file : requests.screenshots) emit(nowMs, "screenshot " + file, kOneFrame);
    if (requests.quit) emit(nowMs, "quit", kOneFrame);
    last_ = now;
}

void ScriptRecorder::followHeldKeys(std::int64_t nowMs, const InputState& input) {
    bool anyDown = false;
    for (Key k : keysDown_) anyDown = anyDown || input.keyDown(k);
    if (anyDown) {
        // Still down a frame after the press: the player holds them until
        // let go, and reads nothing else meanwhile.
        holding_ = true;
        return;
    }
    if (holding_) {
        const std::string line = "hold " + keyNames_ + " " + std::to_string(nowMs - keysPressedAt_) + "\n";
        const std::size_t end = text_.find('\n', keyLineAt_);
        text_.replace(keyLineAt_, end - keyLineAt_ + 1, line);
        busyFrames_ = kOneFrame;  // the release has this frame to itself
    }
    keysDown_.clear();
    holding_ = false;
}

bool ScriptRecording::start(const std::filesystem::path& file, std::string header, std::string* why) {
    if (!files::writeFileAtomic(file, header)) {
        if (why) *why = "cannot write the recording " + file.string();
        return false;
    }
    file_ = file;
    recorder_ = ScriptRecorder(std::move(header));
    writtenSize_ = recorder_.text().size();
    return true;
}

void ScriptRecording::observe(std::int64_t nowMs, const InputState& input, const ScriptRequests& requests) {
    if (!active()) return;
    recorder_.observe(nowMs, input, requests);
    if (nowMs - writtenAt_ >= 1000 && recorder_.text().size() != writtenSize_) {
        writtenAt_ = nowMs;
        writtenSize_ = recorder_.text().size();
        files::writeFileAtomic(file_, recorder_.text());
    }
}

bool ScriptRecording::finish() {
    if (!active()) return true;
    const bool ok = files::writeFileAtomic(file_, recorder_.text());
    file_.clear();
    return ok;
}

}  // namespace qm
