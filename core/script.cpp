/*
 * Parses a line-based text into commands and plays them back as input events, frame by frame.
 * Parsing stops at the first bad line, so a script is accepted whole or not at all. The player
 * runs commands until one needs a frame to itself or a wait has not run out; clicks, keys and pad
 * buttons leave a release pending, which a later update sends before any further command.
 */
#include "core/script.h"

#include <sstream>

#include "base/text.h"

namespace qm {

namespace {

std::string restOfLine(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    return std::string(trim(rest));
}

}  // namespace

// Returns nullopt at the first error and, if error is not null, stores a message with the line
// number there. An empty text gives an empty list, not a failure.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string* error) {
    std::vector<ScriptCommand> out;
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) -> std::optional<std::vector<ScriptCommand>> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(lines, raw)) {
        ++lineNo;
        std::string_view line = trim(raw);
        // Skipped lines have already been counted, so the numbers in messages match the text as
        // written.
        if (line.empty() || line.front() == '#') continue;
        std::istringstream in{std::string(line)};
        std::string verb;
        in >> verb;
        ScriptCommand c;
        c.line = lineNo;
        using K = ScriptCommand::Kind;
        auto number = [&](float& into) {
            std::string tok;
            in >> tok;
            auto v = parseFloat(tok);
            if (!v) return false;
            into = *v;
            return true;
        };
        // Refuses negative values, since the result is used as a length of time.
        auto whole = [&](int& into) {
            std::string tok;
            in >> tok;
            auto v = parseInt(tok);
            if (!v || *v < 0) return false;
            into = *v;
            return true;
        };
        if (verb == "wait") {
            c.kind = K::Wait;
            if (!whole(c.ms)) return fail("wait needs milliseconds");
        } else if (verb == "move" || verb == "click" || verb == "rclick" || verb == "press" || verb == "release") {
            c.kind = verb == "move"      ? K::Move
                     : verb == "click"   ? K::Click
                     : verb == "press"   ? K::Press
                     : verb == "release" ? K::Release
                                         : K::RightClick;
            std::string first;
            in >> first;
            // A lone "@" is not taken as an anchor; it falls through to the number branch and
            // fails there.
            if (first.size() > 1 && first.front() == '@') {
                c.anchor = first.substr(1);
            } else {
                // The first word has already been read, so it is put back in front of the rest:
                // "click 100 200" becomes a new stream with both numbers, which number() then
                // reads in turn.
                std::string rest;
                std::getline(in, rest);
                in = std::istringstream(first + " " + rest);
                if (!number(c.x) || !number(c.y)) return fail(verb + " needs X Y or @NAME");
            }
        } else if (verb == "key" || verb == "hold") {
            c.kind = verb == "key" ? K::KeyHit : K::Hold;
            std::string rest = restOfLine(in);
            if (c.kind == K::Hold) {
                // The time is whatever follows the last space, so everything before it belongs to
                // the key names: "hold NAME 500" leaves NAME with 500 ms.
                const auto space = rest.find_last_of(' ');
                if (space == std::string::npos) return fail("hold needs NAME MS");
                auto ms = parseInt(rest.substr(space + 1));
                if (!ms || *ms < 0) return fail("hold needs NAME MS");
                c.ms = *ms;
                rest = std::string(trim(rest.substr(0, space)));
            }
            std::vector<std::string> names = split(rest, '+');
            for (std::string& name : names) {
                const Key k = keyFromName(trim(name));
                if (k == Key::Unknown) return fail("unknown key \"" + std::string(trim(name)) + "\"");
                c.with.push_back(k);
            }
            // The last name is the key proper and those before it are held with it; a single name
            // leaves the list empty.
            c.key = c.with.back();
            c.with.pop_back();
        } else if (verb == "type") {
            c.kind = K::Type;
            c.text = restOfLine(in);
        } else if (verb == "screenshot") {
            c.kind = K::Screenshot;
            c.text = restOfLine(in);
            if (c.text.empty()) return fail("screenshot needs FILE");
        } else if (verb == "quit") {
            c.kind = K::Quit;
        } else if (verb == "give") {
            c.kind = K::Give;
            std::string code, name;
            in >> code >> name;
            if (code.empty()) return fail("give needs CODE NAME");
            // A missing name is filled with the code, so the text has a space for the player to
            // split at: "give ABC" is stored as "ABC ABC".
            c.text = code + " " + (name.empty() ? code : name);
        } else if (verb == "pad") {
            c.kind = K::Pad;
            std::string name;
            in >> name;
            c.pad = padButtonFromName(name);
            if (c.pad == PadButton::Count) return fail("unknown pad button \"" + name + "\"");
        } else if (verb == "stick") {
            c.kind = K::Stick;
            std::string first;
            in >> first;
            // The side is optional. Without it the first word must already be X, and the command
            // keeps its default stick.
            if (first == "right" || first == "left") {
                c.stick = first == "right" ? PadStick::Right : PadStick::Left;
                if (!number(c.x)) return fail("stick needs X Y");
            } else if (auto v = parseFloat(first)) {
                c.x = *v;
            } else {
                return fail("stick needs X Y");
            }
            if (!number(c.y)) return fail("stick needs X Y");
            if (c.x < -1 || c.x > 1 || c.y < -1 || c.y > 1) return fail("stick needs X Y from -1 to 1");
        } else if (verb == "suspend") {
            c.kind = K::Suspend;
        } else if (verb == "resume") {
            c.kind = K::Resume;
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Called once per frame with the current time. A command that sends a press returns at once, so
// the game can see it before the release.
void ScriptPlayer::update(std::int64_t nowMs, InputState& input, ScriptRequests& requests) {
    if (!started_) {
        started_ = true;
        // Times count from the first update, not from when the script was loaded.
        resumeAt_ = nowMs;
    }
    if (pendingRelease_) {
        // For a click, key or pad button the time has already been reached, so the release goes
        // out on the next update. Only a hold has moved resumeAt_ forward and is kept down until
        // then.
        if (nowMs < resumeAt_) return;
        switch (release_) {
        case Release::Keys:
            for (Key k : releaseKeys_) input.pushKey(k, false);
            break;
        case Release::Mouse: input.pushMouseButton(releaseButton_, false); break;
        case Release::Pad: input.pushPadButton(releasePad_, false); break;
        }
        pendingRelease_ = false;
        return;  // the release gets a frame of its own
    }
    using K = ScriptCommand::Kind;
    // Commands that do not return share a frame, so a move, a text and a stick can all act in one
    // update. A wait above zero ends the loop through the time test.
    while (next_ < commands_.size() && nowMs >= resumeAt_) {
        const ScriptCommand& c = commands_[next_++];
        Vec2 at{c.x, c.y};
        if (!c.anchor.empty()) {
            const std::optional<Vec2> named = anchors_ ? anchors_(c.anchor) : std::nullopt;
            // An anchor that cannot be found drops its command and the script goes on with the
            // next one in the same frame.
            if (!named) continue;
            at = *named;
        }
        switch (c.kind) {
        // Counts from this update, not from the planned end of the wait before it, so late frames
        // push the rest of the script back.
        case K::Wait: resumeAt_ = nowMs + c.ms; break;
        case K::Move: input.pushMouseMove(at.x, at.y); break;
        case K::Click:
        case K::RightClick:
            input.pushMouseMove(at.x, at.y);
            releaseButton_ = c.kind == K::Click ? MouseButton::Left : MouseButton::Right;
            input.pushMouseButton(releaseButton_, true);
            pendingRelease_ = true;
            release_ = Release::Mouse;
            return;
        case K::Press:
        case K::Release:
            // Each in a frame of its own, so the game sees the press, the
            // held button and the release apart.
            input.pushMouseMove(at.x, at.y);
            input.pushMouseButton(MouseButton::Left, c.kind == K::Press);
            return;
        case K::KeyHit:
        case K::Hold:
            // Accompanying keys go down first and the main key last, so they are already held when
            // it arrives. The same list is kept for the release.
            releaseKeys_ = c.with;
            releaseKeys_.push_back(c.key);
            for (Key k : releaseKeys_) input.pushKey(k, true);
            release_ = Release::Keys;
            pendingRelease_ = true;
            // A hold of 500 read at 2000 is released by the first update at 2500 or later.
            if (c.kind == K::Hold) resumeAt_ = nowMs + c.ms;
            return;
        case K::Type: input.pushText(c.text); break;
        case K::Screenshot:
            // The picture of this frame, before any command after it acts:
            // a click right after it (on a button that opens a screen with
            // its own loop) would otherwise be in the picture.
            requests.screenshots.push_back(c.text);
            return;
        case K::Quit: requests.quit = true; return;
        case K::Suspend: requests.suspend = true; break;
        case K::Give: {
            // Splits at the first space, which the parser has made sure is there.
            const auto space = c.text.find(' ');
            requests.give.push_back({c.text.substr(0, space), c.text.substr(space + 1)});
            break;
        }
        // With no wait between them, a suspend and a resume run in the same update and leave the
        // flag false.
        case K::Resume: requests.suspend = false; break;
        case K::Pad:
            input.pushPadButton(c.pad, true);
            releasePad_ = c.pad;
            release_ = Release::Pad;
            pendingRelease_ = true;
            return;
        // Nothing is released afterwards: the script has to send "stick 0 0" itself to let the
        // stick go.
        case K::Stick: input.pushStick(c.stick, {c.x, c.y}); break;
        }
    }
}

}  // namespace qm
