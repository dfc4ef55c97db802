// What game logic asks of the notes line: show a note by its key, show a
// literal text, restart the text timer. The notes line implements it; the
// recording version keeps the calls for tests and for runs without notes.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qm {

// The note shown when a held item fits nothing clicked; every game has it.
inline constexpr const char* kWrongItemNote = "NOP";

class NotesApi {
public:
    virtual ~NotesApi() = default;
    virtual void showText(const std::string& key) = 0;
    virtual void showText2(const std::string& text) = 0;
    // The shown text stays its full time from now on.
    virtual void restartTimer() = 0;
    // A note's first text, for a screen that writes it itself; "" when the
    // notes have no such key.
    virtual std::string textOf(const std::string& key) const = 0;
};

class RecordingNotes final : public NotesApi {
public:
    void showText(const std::string& key) override { keys.push_back(key); }
    void showText2(const std::string& text) override { texts.push_back(text); }
    void restartTimer() override { ++timerRestarts; }
    std::string textOf(const std::string& key) const override {
        const auto it = known.find(key);
        return it == known.end() ? std::string() : it->second;
    }

    std::vector<std::string> keys;   // showText calls in order
    std::vector<std::string> texts;  // showText2 calls in order
    int timerRestarts = 0;
    std::map<std::string, std::string> known;  // what textOf answers
};

}  // namespace qm
