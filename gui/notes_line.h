// The notes line: one text at a time in a strip at the top of the screen for
// four seconds, picked by a key from the localised notes file
// ("localised/notes_" + lang + ".xml"). A key may hold several texts, given
// in turn; a text may name a voice line, played when it is given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ports/notes_api.h"

namespace qm {

struct GuiContext;
struct Font;
class Graphics;

struct NoteText {
    std::string text;
    std::string voice;  // "" = none
};

struct Note {
    std::string code;
    std::vector<NoteText> text;
    int idx = 0;  // the text given last
    // The next text in turn (the first call on a note of several texts gives
    // its second); playVoice hears its voice, if any.
    const NoteText& GetNext();
};

class PlayerNotes final : public NotesApi {
public:
    PlayerNotes(GuiContext& ctx, std::filesystem::path gameDir);

    // Reads the notes file; a missing or broken file is logged and leaves no
    // notes (showText then shows nothing).
    void Load();
    void showText(const std::string& key) override;
    void showText2(const std::string& text) override;
    void restartTimer() override;
    std::string textOf(const std::string& key) const override;
    // A task text, shown only below the hardcore mode.
    void ShowTask(const std::string& text);
    // The game-state reset: the voices may play again (they keep no state
    // here); the texts' turn and the strip are left as they are.
    void Reset();
    // The text shown goes (its scene is left).
    void Hide();
    // Draws the strip while a text is shown.
    void Update();

    const Note* find(const std::string& key) const;
    bool showing() const { return show == 1; }

    std::vector<Note> notes;
    int time = 4000;
    std::string lang = "eng";
    int show = 0;
    std::int64_t t1 = 0;
    std::string curText;
    std::int64_t lastTime = 0;
    std::function<void(const std::string&)> playVoice;

private:
    // The "NOP" key within a second of the previous text is dropped.
    bool acceptNow(const std::string& key);
    void display(const std::string& text);
    // The strip's lines of curText, broken once per text and font rather
    // than measured word by word every frame.
    const std::vector<std::string>& stripLines(const Graphics& g);
    std::string linesText_;
    const Font* linesFont_ = nullptr;
    std::vector<std::string> lines_;
    GuiContext& ctx_;
    std::filesystem::path gameDir_;
};

}  // namespace qm
