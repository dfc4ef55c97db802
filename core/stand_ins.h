// Stand-ins for the notes line, the diary and the hint
// sparkle until those subsystems are built: each call is reported on the
// debug output (so scripted runs can see what the rules asked for) and
// otherwise does nothing.
#pragma once

#include <memory>
#include <string>

#include "core/log.h"
#include "gui/diary_api.h"
#include "gui/notes_api.h"
#include "logic/hints_api.h"

namespace qm {

class LoggedNotes final : public NotesApi {
public:
    explicit LoggedNotes(Log& log) : log_(log) {}
    void showText(const std::string& key) override { log_.debug("showText " + key); }
    void showText2(const std::string& text) override { log_.debug("showText2 " + text); }
    void restartTimer() override {}

private:
    Log& log_;
};

class LoggedDiary final : public DiaryApi {
public:
    explicit LoggedDiary(Log& log) : log_(log) {}
    void Unlock(const std::string& page, int index) override {
        log_.debug("diary Unlock " + page + " " + std::to_string(index));
    }
    void Open() override { log_.debug("diary Open"); }
    void Close() override { log_.debug("diary Close"); }

private:
    Log& log_;
};

class LoggedHints final : public HintsApi {
public:
    explicit LoggedHints(Log& log) : log_(log) {}
    void ShowHintAtObject(const std::string& name, float, float) override { log_.debug("hint " + name); }
    void destroyHintSparkle() override {}

private:
    Log& log_;
};

} // namespace qm
