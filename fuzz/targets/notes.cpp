// The notes file ("localised/notes_eng.xml"): the notes line reads the bytes
// as the game does, then every note is asked for by its key as many times as
// it has texts, its voice lines played by the audio manager on the recording
// driver, and the strip drawn between the requests; a few literal texts
// (taken from the notes themselves) and a new game's reset follow. A note
// must give each of its texts once in as many requests, and every text shown
// must be one line of whole characters.
#include "audio/audio_menager.h"
#include "fuzz/gui_world.h"
#include "fuzz/scratch.h"
#include "gui/notes_line.h"
#include "platform/audio/recording_driver.h"
#include "platform/random.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstdint>

namespace fs = std::filesystem;

namespace {
// Enough notes and texts to reach every branch; a file of thousands would
// only make each input slower.
constexpr std::size_t kMaxNotes = 40, kMaxTexts = 12;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path gameDir = qm::fuzz::freshFolder("notes");
    qm::fuzz::writeBytes(gameDir / "localised" / "notes_eng.xml", qm::fuzz::asText(data, size));

    qm::fuzz::GuiWorld world(5000);
    qm::VirtualClock& clock = world.clock;
    qm::Random random(5);
    qm::RecordingAudioDriver driver(clock);
    driver.open();
    qm::AudioMenager audio(driver, clock, random, world.log, gameDir);
    audio.setNoSoundDevice(false);

    qm::PlayerNotes notes(world.ctx, gameDir);
    notes.playVoice = [&](const std::string& voice) { audio.PlayVoice(voice); };
    notes.Load();
    qm::AudioFrame audioFrame;
    int pause = 0;

    auto oneLine = [](const std::string& text) {
        if (text.find_first_of("\r\n") != std::string::npos) return false;
        // Whole characters: no replacement character but those in the text.
        std::size_t decoded = 0, literal = 0;
        for (std::size_t i = 0; i < text.size();) decoded += qm::decodeUtf8(text, i) == U'\uFFFD';
        for (auto at = text.find("\xEF\xBF\xBD"); at != std::string::npos; at = text.find("\xEF\xBF\xBD", at + 1))
            ++literal;
        return decoded == literal;
    };
    std::vector<std::string> literals;
    for (std::size_t n = 0; n < notes.notes.size() && n < kMaxNotes; ++n) {
        const std::string key = notes.notes[n].code;
        const std::vector<qm::NoteText> texts = notes.notes[n].text;
        if (texts.size() > kMaxTexts) continue;
        // One full turn: each text once, whatever text the turn starts from.
        std::vector<std::string> shown, expected;
        for (const qm::NoteText& t : texts) expected.push_back(t.text);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            clock.advance(1100);  // past the quiet second of the "NOP" key
            notes.showText(key);
            if (!notes.showing() || !oneLine(notes.curText)) __builtin_trap();
            shown.push_back(notes.curText);
            world.graphics.calls.clear();
            notes.Update();
            audio.Update(audioFrame, pause);
        }
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        if (shown != expected) __builtin_trap();
        literals.push_back(texts.front().text);
    }
    // Literal texts (task texts, the hardcore note) take the same strip.
    for (std::size_t i = 0; i < literals.size() && i < 4; ++i) {
        clock.advance(300);
        notes.ShowTask(literals[i]);
        if (!oneLine(notes.curText)) __builtin_trap();
        notes.Update();
    }
    notes.showText("a key no note has");
    notes.Reset();
    notes.Update();
    return 0;
}
