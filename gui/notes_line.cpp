/*
 * Loads keyed notes from a localised XML file and shows one text at a time on a strip at the top
 * of the screen. showText looks up a key and takes the note's next text, with its voice if it has
 * one, while showText2 shows a given text directly. Both pass through acceptNow, which limits
 * repeats of the wrong-item note, and then display, which sets the text and starts the timer.
 * Update, meant to be called each frame, hides the strip when the time is up or draws it from
 * cached lines.
 */
#include "gui/notes_line.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/frame_state.h"
#include "base/player_options.h"
#include "base/log.h"
#include "base/text.h"
#include "base/xml.h"
#include "gui/gui_context.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/graphics.h"

namespace qm {

namespace {
// 4 MiB, the limit handed to the file reader.
constexpr std::size_t kMaxNotesBytes = 4u << 20;
constexpr std::size_t kMaxNoteLength = 300;  // about three lines of the strip
constexpr std::int64_t kNopQuietMs = 1000;
constexpr Colour kNoteColour{197, 215, 104};

// A shown text is one line of printable characters.
std::string oneLine(std::string_view raw) {
    std::string out;
    for (char c : trim(raw)) {
        const auto u = static_cast<unsigned char>(c);
        // Tabs, line breaks and other control characters become spaces. Bytes from 0x80 up pass
        // unchanged, which keeps UTF-8 characters whole.
        out += u < 0x20 || u == 0x7f ? ' ' : c;
    }
    // The limit counts bytes, not characters. With a two-byte character at offsets 299 and 300,
    // byte 300 is a continuation, so the text is cut to 299.
    if (out.size() > kMaxNoteLength) {
        // Cut before the character the limit falls in, never inside it.
        std::size_t cut = kMaxNoteLength;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

// The strip is as wide as the screen; a text wider than its room goes on
// below, broken between words (a word wider than the room stands alone).
constexpr float kStripWidth = 1200;
// Leaves 20 units free on either side of the centred text.
constexpr float kStripTextRoom = 1160;
constexpr float kStripHeight = 40;

// Fills each line with words until the next would pass the room. Widths come from the font
// currently set on the graphics, so the caller must set it first.
std::vector<std::string> linesOfStrip(const Graphics& g, const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        // Repeated spaces yield empty words, which are dropped, so words are joined by a single
        // space.
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && static_cast<float>(g.textWidth(longer)) > kStripTextRoom) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // An empty text still gives one empty line; Update relies on this when it subtracts 1 from the
    // unsigned line count.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}
}  // namespace

const NoteText& Note::GetNext() {
    // Steps on before reading and wraps round: with three texts, index 2 is followed by 0. The
    // note must have at least one text, which Load ensures for the notes it keeps.
    idx = text.empty() ? 0 : (idx + 1) % static_cast<int>(text.size());
    return text[static_cast<std::size_t>(idx)];
}

PlayerNotes::PlayerNotes(GuiContext& ctx, std::filesystem::path gameDir) : ctx_(ctx), gameDir_(std::move(gameDir)) {}

void PlayerNotes::Load() {
    // Cleared first, so a failed load leaves no notes rather than those of the former language.
    notes.clear();
    const std::filesystem::path file = gameDir_ / "localised" / ("notes_" + lang + ".xml");
    std::optional<std::string> bytes = files::isFile(file) ? files::readFile(file, kMaxNotesBytes) : std::nullopt;
    std::optional<XmlDocument> doc = bytes ? XmlDocument::parse(*bytes) : std::nullopt;
    if (!doc || !doc->root()) {
        ctx_.log.line("Error - Can't Load Note file " + file.string());
        return;
    }
    for (const XmlNode& element : doc->root().children()) {
        Note note;
        note.code = element.name();
        for (const XmlNode& t : element.children()) {
            std::string text = oneLine(t.text());
            if (text.empty()) continue;
            note.text.push_back({std::move(text), std::string(trim(t.attrOr("voice", "")))});
        }
        if (note.text.empty()) {
            ctx_.log.line("Notes file " + file.string() + ": note " + note.code + " has no text; skipped");
            continue;
        }
        if (find(note.code)) {
            ctx_.log.line("Notes file " + file.string() + ": note " + note.code + " given twice; the first is kept");
            continue;
        }
        notes.push_back(std::move(note));
    }
}

const Note* PlayerNotes::find(const std::string& key) const {
    for (const Note& n : notes)
        if (n.code == key) return &n;
    // A pointer returned from here points into the vector and is good only until the next Load.
    return nullptr;
}

std::string PlayerNotes::textOf(const std::string& key) const {
    const Note* n = find(key);
    // Reads the first text without moving the note's turn.
    return n && !n->text.empty() ? n->text.front().text : std::string();
}

bool PlayerNotes::acceptNow(const std::string& key) {
    const std::int64_t now = ctx_.clock.millis();
    // The gap is measured from the last accepted note of any key. After one at 5000 ms, a
    // wrong-item note at 5900 is refused and one at 6000 passes; a refusal does not extend the
    // wait.
    if (key == kWrongItemNote && now - lastTime < kNopQuietMs) return false;
    lastTime = now;
    return true;
}

void PlayerNotes::display(const std::string& text) {
    curText = text;
    t1 = ctx_.clock.millis();
    show = 1;
}

void PlayerNotes::showText(const std::string& key) {
    ctx_.log.debug("showText " + key + "   " + std::to_string(lastTime));
    // Checked before the lookup, so a refused note neither uses up its next text nor plays its
    // voice.
    if (!acceptNow(key)) return;
    for (Note& n : notes) {
        if (n.code != key) continue;
        const NoteText& next = n.GetNext();
        if (!next.voice.empty() && playVoice) playVoice(next.voice);
        display(next.text);
        return;
    }
}

void PlayerNotes::showText2(const std::string& text) {
    ctx_.log.debug("showText2");
    if (!acceptNow(text)) return;
    display(oneLine(text));
}

void PlayerNotes::restartTimer() { t1 = ctx_.clock.millis(); }

void PlayerNotes::ShowTask(const std::string& text) {
    // Relies on the hardcore mode having the highest number: the modes below it show tasks.
    if (ctx_.options.gameMode < HARDCORE_MODE) showText2(text);
}

void PlayerNotes::Reset() {
    // Only the voices could start over, and each play makes its voice afresh,
    // so nothing is kept to clear: the notes keep their turn and the strip
    // what it shows.
}

void PlayerNotes::Hide() {
    show = 0;
    curText.clear();
}

const std::vector<std::string>& PlayerNotes::stripLines(const Graphics& g) {
    const Font* font = ctx_.fonts.note.get();
    // Breaking the text means measuring it word by word, so the result is kept until the text or
    // the font changes.
    if (lines_.empty() || font != linesFont_ || curText != linesText_) {
        lines_ = linesOfStrip(g, curText);
        linesText_ = curText;
        linesFont_ = font;
    }
    return lines_;
}

void PlayerNotes::Update() {
    Graphics& g = ctx_.graphics;
    const std::int64_t now = ctx_.clock.millis();
    // The timer counts from display or restartTimer, so restarting it keeps the current text up
    // for another full period.
    if (now > t1 + time) {
        show = 0;
        t1 = now;
    }
    if (show == 1) {
        // Set before stripLines, which measures with this font.
        g.setFont(ctx_.fonts.note);
        const std::vector<std::string>& lines = stripLines(g);
        const float lineHeight = static_cast<float>(std::max(g.textHeight(), 1));
        // The strip grows by one line height per extra line: three lines of height 25 add 50 and
        // make it 90 high.
        const float more = static_cast<float>(lines.size() - 1) * lineHeight;
        g.setColour(0, 0, 0);
        g.setAlpha(0.5f);
        g.drawRect(0, 0, kStripWidth, kStripHeight + more, true);
        g.setColour(kNoteColour.r, kNoteColour.g, kNoteColour.b);
        g.setAlpha(1);
        for (std::size_t i = 0; i < lines.size(); ++i)
            g.drawText(lines[i], kStripWidth / 2, 3 + static_cast<float>(i) * lineHeight, true, false);
        // The font, colour and alpha are left at these fixed values for whatever draws next.
        g.setFont(ctx_.fonts.ho);
    }
    g.setColour(255, 255, 255);
    g.setAlpha(1);
}

}  // namespace qm
