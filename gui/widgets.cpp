/*
 * Gives each widget its behaviour: Update advances its state, Render draws it, and OnMouse turns a
 * click into a call on the game's handlers. Profile editing runs through the shared ProfileState,
 * where the list box and its row buttons read and write the same slots, hover index and name entry
 * flag. Graphics state is shared too, so the drawing code puts back the scale it changes and
 * mostly leaves neutral colours and the usual font behind. CreateWidget builds the same classes
 * without a layout.
 */
#include "gui/widgets.h"

#include <algorithm>
#include <type_traits>

#include "base/frame_state.h"
#include "base/player_options.h"
#include "base/log.h"
#include "base/text.h"
#include "gui/diary_book.h"
#include "gui/gui_context.h"
#include "math/math.h"
#include "platform/clock.h"

namespace qm {

namespace {

constexpr Colour kOrange{255, 150, 0};
constexpr Colour kNearWhite{255, 255, 245};
// Used as the length of every loop over profileNames and as the limit for row indexes, so the
// profile state must hold at least this many slots.
constexpr int kRows = 3;
constexpr float kRowPitch = 40, kRowHeight = 30;
constexpr std::int64_t kCaretBlinkMs = 500;

void drawFrame(Graphics& g, const ImageRef& image, float x, float y, int frame) {
    if (!image) return;
    // A frame outside the strip shows its nearest end: with 2 frames, 5 becomes 1. The inner max
    // keeps the upper bound at 0 or more when the image reports no frames.
    g.drawImage(*image, x, y, std::clamp(frame, 0, std::max(1, image->frames) - 1));
}

// Text drawn centred on (x, y), or from its left edge, at scale 1; the
// drawing scale comes back afterwards.
void drawCaption(Graphics& g, const std::string& text, float x, float y, bool centreX, bool centreY) {
    const float sx = g.scaleX(), sy = g.scaleY();
    g.setScale(1, 1);
    g.drawText(text, x, y, centreX, centreY);
    g.setScale(sx, sy);
}

}  // namespace

// --- window, image, diary icon ---------------------------------------------

void MFWindow::Render(float x, float y) { drawFrame(ctx_.graphics, image, x, y, 0); }

void GImage::Update() {
    MotionAndFadeTick();
    if (showGui == 0) return;  // it just faded out
    AnimationStep();
}

void GImage::Render(float x, float y) {
    Graphics& g = ctx_.graphics;
    g.setAlpha(alpha);
    drawFrame(g, image, x, y, frame);
    g.setAlpha(1);
}

bool DiaryIcon::takesClicks() const { return ctx_.hudShown(); }

void DiaryIcon::OnMouse() {
    if (ctx_.hudShown() && ctx_.diary) ctx_.diary->OnIconClick();
}

void DiaryIcon::Update() {
    if (!ctx_.hud()) return;
    // With a diary the book takes over the icon's animation, and the motion, fade and frame steps
    // of GImage::Update do not run.
    if (ctx_.diary) ctx_.diary->IconUpdate(frame, lastTime, animSpeed);
    else GImage::Update();
}

void DiaryIcon::Render(float x, float y) {
    if (!ctx_.hudShown()) return;
    if (!bgLoaded_) {
        // Set before the attempt, so a missing file is looked for and logged once and not on every
        // frame.
        bgLoaded_ = true;
        const std::string file = (ctx_.imageFolder() / "diary_bg.png").string();
        bg_img = ctx_.graphics.loadImage(file);
        if (!bg_img) ctx_.log.line("Error - Can't load diary icon background " + file);
    }
    if (bg_img) {
        // Drawn from its corner and unscaled, whatever the icon's own strip is.
        const float sx = ctx_.graphics.scaleX(), sy = ctx_.graphics.scaleY();
        ctx_.graphics.setScale(1, 1);
        ctx_.graphics.setAlpha(1);
        ctx_.graphics.drawImage(*bg_img, x - 115, y - 30);
        ctx_.graphics.setScale(sx, sy);
    }
    // Drawn after the background, which would otherwise cover the icon.
    GImage::Render(x, y);
    if (ctx_.diary) ctx_.diary->DrawMenuLink();
}

// --- button ----------------------------------------------------------------

bool Button::isListBoxRow() const { return dynamic_cast<const ListBox*>(parentObject) != nullptr; }

void Button::OnMouse() {
    if (auto* list = dynamic_cast<ListBox*>(parentObject)) {
        // The row number is the third part of the name: "profiles_btn_2" gives "2" and so row
        // index 1. The list's own name must contain no underscore, or the third part would be
        // something else and the click would end in the error below.
        const std::vector<std::string> parts = split(name, '_');
        const std::optional<int> row = parts.size() >= 3 ? parseInt(parts[2]) : std::nullopt;
        if (!row || *row < 1 || *row > kRows) {
            ctx_.log.line("Error - list box row button without a row number: " + name);
            return;
        }
        list->onButton(*row - 1);
        return;
    }
    // Without a parent object the parent name from the layout is passed on, which may be "Null".
    ctx_.handle().OnGuiButton(name, parentObject ? parentObject->name : parent);
}

void Button::OnMouseEnter() {
    // This is the alpha of the small oval behind the caption, not of the caption, whose hover
    // effect is the change of the tmp colours.
    a = 0.03f;
    const Colour c = isListBoxRow() ? kNearWhite : kOrange;
    tmp_r = static_cast<int>(c.r), tmp_g = static_cast<int>(c.g), tmp_b = static_cast<int>(c.b);
}

void Button::OnMouseExit() {
    a = 0.3f;
    tmp_r = r, tmp_g = g, tmp_b = b;
}

// While a name is being typed the row buttons are dimmed, matching ListBox::onButton, which
// ignores them then. Setting alpha here each time overrides any value set elsewhere.
void Button::Update() { alpha = ctx_.profiles().nameEntryActive == 1 && isListBoxRow() ? 0.3f : 0.9f; }

void Button::Render(float x, float y) {
    Graphics& gr = ctx_.graphics;
    // A label that takes no mouse (the player's name plate) keeps its colour.
    if (mouseEvent != 1) tmp_r = r, tmp_g = g, tmp_b = b;
    drawFrame(gr, image, x, y, 0);
    // The profile font is the fallback: it stays in use when no font is named or the name yields
    // none.
    gr.setFont(ctx_.fonts.profile);
    gr.setColour(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
    gr.setAlpha(a);
    if (ctx_.frame.debug.DebugMode) gr.drawRect(x - width / 2, y - height / 2, width, height, false);
    if (!font_name.empty()) {
        if (FontRef f = GetGuiFont(ctx_.fonts, font_name)) gr.setFont(f);
    }
    // Uses the layout colour and the alpha a, so on hover the oval fades to 0.03 while the caption
    // lights up.
    gr.drawOval(x, y, 5, 5, true);
    if (shedow == 1) {
        gr.setColour(0, 0, 0);
        gr.setAlpha(1);
        drawCaption(gr, text, x + 2, y + 2, true, true);
    }
    gr.setColour(static_cast<float>(tmp_r), static_cast<float>(tmp_g), static_cast<float>(tmp_b));
    gr.setAlpha(alpha);
    drawCaption(gr, text, x, y, true, true);
    gr.setFont(ctx_.fonts.ho);
}

// --- slider ----------------------------------------------------------------

void Slider::Start() {
    // The value is clamped before it becomes a position, so the knob starts on the track. With
    // track ends 100 and 300, a value of 0.5 puts it at 200.
    val = std::clamp(ctx_.handle().GetGuiSliderValue(name), 0.0f, 1.0f);
    x1 = trackLeft() + val * (trackRight() - trackLeft());
}

// The knob position x1 is the real state, and val is worked out from it on every call. A val set
// from outside therefore does not last; x1 has to change.
void Slider::Update() {
    const FrameState& f = ctx_.frame;
    y1 = posY;
    const float left = trackLeft(), right = trackRight();
    // With width 300, height 20 and posY 400 the area spans left - 20 to left + 270 across and 370
    // to 430 down.
    const bool inGrab = f.mouseX >= left - 20 && f.mouseX <= left - 20 + (width - 10) &&
                        f.mouseY >= posY - height / 2 - height && f.mouseY <= posY - height / 2 - height + 3 * height;
    // Decided afresh on every call: leaving the area with the button held ends the drag, and
    // entering it with the button held starts one.
    drag = inGrab && f.mouseDown ? 1 : 0;
    if (drag) x1 = f.mouseX;
    // std::clamp needs its lower bound to be no greater than the upper one, hence the max for a
    // track whose right end lies left of its left end. The same case, or a track of no length,
    // gives 0 below instead of a division.
    x1 = std::clamp(x1, left, std::max(left, right));
    val = right > left ? (x1 - left) / (right - left) : 0.0f;
    // Sent on each update of a drag, even if the value has not changed, so the handler must cope
    // with repeats.
    if (drag) ctx_.handle().OnGuiSlider(name, val);
}

void Slider::Render(float x, float y) {
    Graphics& g = ctx_.graphics;
    // The track, caption and knob use the widget's own posX, posY, x1 and y1, not the x and y
    // passed in. y1 is set in Update.
    drawFrame(g, image, posX, posY, 0);
    g.setFont(ctx_.fonts.note);
    g.setColour(0, 0, 0);
    drawCaption(g, text, posX + 3, posY - 23, true, true);
    g.setColour(kOrange.r, kOrange.g, kOrange.b);
    drawCaption(g, text, posX, posY - 25, true, true);
    g.setColour(255, 255, 255);
    g.setFont(ctx_.fonts.ho);
    if (image2) {
        Graphics::midHandle(*image2);
        const float sx = g.scaleX(), sy = g.scaleY();
        g.setScale(1, 1);
        g.drawImage(*image2, x1, y1, 0);
        g.setScale(sx, sy);
    }
}

// --- check box and radio button -----------------------------------------------

void CheckBox::Start() {
    // When the settings have no value for this name, the current state is kept.
    if (const auto v = ctx_.handle().InitGuiCheckBox(name)) on = *v ? 1 : 0;
}

void CheckBox::OnMouse() {
    // The flip works only while on is 0 or 1. It comes before the report, so the handler gets the
    // new state as "0" or "1".
    on = 1 - on;
    ctx_.handle().OnGuiCheckBox(name, std::to_string(on));
}

void CheckBox::Render(float x, float y) {
    Graphics& g = ctx_.graphics;
    g.setFont(ctx_.fonts.note);
    g.setColour(0, 0, 0);
    drawCaption(g, text, posX + 28, posY - 2, false, true);
    g.setColour(kOrange.r, kOrange.g, kOrange.b);
    drawCaption(g, text, posX + 25, posY, false, true);
    g.setColour(255, 255, 255);
    g.setFont(ctx_.fonts.ho);
    // The state is also the frame number: frame 0 is the box when off, frame 1 when on.
    drawFrame(g, image, x, y, on);
}

void RadioButton::OnMouse() {
    on = 1 - on;
    // Uses the same callback as the check box, so a handler can tell the two apart only by name.
    ctx_.handle().OnGuiCheckBox(name, std::to_string(on));
}

void RadioButton::Render(float x, float y) { drawFrame(ctx_.graphics, image, x, y, on); }

// --- profile list box --------------------------------------------------------

void ListBox::Init() {
    // The row count is fixed and does not depend on how many slots are filled. The selection is
    // clamped to it, while profileSelectedSaved keeps the hover index as it was.
    NumberOfPlayers = kRows;
    sel = std::clamp(ctx_.profiles().profileHover, 0, kRows - 1);
    ctx_.profiles().profileSelectedSaved = ctx_.profiles().profileHover;
}

void ListBox::Start() {
    for (int i = 0; i < kRows; ++i) {
        const std::string& slot = ctx_.profiles().profileNames[static_cast<std::size_t>(i)];
        // Slots "Player", "anna" and "" give Edit, Delete and New. The labels are set here and not
        // on each frame, so a slot that changes later keeps its old label until Start runs again.
        const std::string label = slot.empty() ? "New" : slot == "Player" ? "Edit" : "Delete";
        eventToChild(name + "_btn_" + std::to_string(i + 1), "text", {label});
    }
}

void ListBox::Update() {
    MotionAndFadeTick();
    if (showGui == 0) return;
    FrameState& f = ctx_.frame;
    ProfileState& p = ctx_.profiles();
    // The hover falls back to the selected row on each update and moves only if the mouse is over
    // another one. During name entry this keeps the typing in the selected row, so sel must be set
    // before entry begins.
    p.profileHover = sel;
    const float x = resolvedX(), y = resolvedY();
    // Rows react to the mouse only while no name is being typed, so the edited row cannot change
    // in the middle.
    if (p.nameEntryActive == 0) {
        for (int i = 0; i < kRows; ++i) {
            if (!CircRectsOverlap(x - width / 2, y + kRowPitch * i, width, kRowHeight, f.mouseX, f.mouseY, 6)) continue;
            if (!f.mouseHit) {
                p.profileHover = i;
            } else {
                sel = i;
                p.profileHover = i;
                // Nothing is copied in this call. From the next update on, the branch below writes
                // typedName into the slot.
                if (p.profileNames[static_cast<std::size_t>(i)].empty()) p.nameEntryActive = 1;
            }
        }
    } else {
        // Copied on every update, so the row shows the name as it is typed. The clamp guards the
        // index into the slots.
        p.profileNames[static_cast<std::size_t>(std::clamp(p.profileHover, 0, kRows - 1))] = p.typedName;
    }
}

void ListBox::onButton(int row) {
    ctx_.log.debug("onButton(" + std::to_string(row) + ")");
    ProfileState& p = ctx_.profiles();
    if (p.nameEntryActive == 1 || row < 0 || row >= kRows) return;
    for (int i = 0; i < kRows; ++i) {
        // Leaves tmp at the last filled row other than the clicked one: with "Player", "anna" and
        // "", clicking row 1 gives 0 and clicking row 0 gives 1. If there is no such row, tmp
        // keeps its earlier value.
        if (i != row && !p.profileNames[static_cast<std::size_t>(i)].empty()) tmp = i;
    }
    sel = row;
    // The input poll types into the hovered slot before the next GUI pass.
    p.profileHover = row;
    // A reference into the shared profile state, so clearing it below empties the real slot.
    std::string& slot = p.profileNames[static_cast<std::size_t>(row)];
    if (slot.empty()) {
        p.nameEntryActive = 1;
    } else if (slot == "Player") {
        // The default profile is renamed, not deleted: the slot is emptied, and renamePending
        // tells this entry apart from one for a new profile.
        slot.clear();
        p.renamePending = 1;
        p.nameEntryActive = 1;
    } else {
        if (parentObject) parentObject->eventToChild("apply", "text", {"OK"});
        // The active profile, not the row asked to be deleted.
        if (ctx_.profiles().curPlayer == "Player") eventToChild(name + "_btn_1", "text", {"Edit"});
        // Only remembers the row and asks. The slot keeps its name until the question is answered
        // elsewhere.
        toDelIdx = row;
        ctx_.handle().AskDeleteConfirmation(row);
    }
}

std::string ListBox::getCurrentPlayer() const {
    // Goes by the hovered row, not by curPlayer, and returns an empty string for an empty slot.
    const int h = std::clamp(ctx_.profiles().profileHover, 0, kRows - 1);
    return ctx_.profiles().profileNames[static_cast<std::size_t>(h)];
}

void ListBox::Render(float x, float y) {
    Graphics& g = ctx_.graphics;
    const FontRef previous = g.state().font;
    const float sx = g.scaleX(), sy = g.scaleY();
    g.setScale(1, 1);
    g.setFont(ctx_.fonts.profile);
    ProfileState& p = ctx_.profiles();
    const bool editing = p.nameEntryActive == 1;
    const std::int64_t now = ctx_.clock.millis();
    // The blink time and state live in the context, so the caret keeps its rhythm between calls.
    // It flips at most once per call, however much time has passed.
    if (now - ctx_.caretTime > kCaretBlinkMs) {
        ctx_.caretTime = now;
        ctx_.caretOn = 1 - ctx_.caretOn;
    }
    for (int i = 0; i < kRows; ++i) {
        const std::string& slot = p.profileNames[static_cast<std::size_t>(i)];
        // The text is centred by hand from its width, which the caret below also needs to find the
        // end of the name.
        const float w = static_cast<float>(g.textWidth(slot));
        const float rowY = y + kRowPitch * i;
        if (shedow == 1) {
            // Black at full strength (the list's own fade still applies).
            g.setColour(0, 0, 0);
            g.setAlpha(alpha);
            g.drawText(slot, x + 3 - w / 2, rowY + 3);
        }
        const Colour c = i == sel ? kOrange : kNearWhite;
        g.setColour(c.r, c.g, c.b);
        // The row background is a faint 0.05, raised to 0.25 for the row being edited.
        g.setAlpha(editing && i == p.profileHover ? 0.25f : 0.05f);
        g.drawRect(x - width / 2, rowY, width, kRowHeight, true);
        float textAlpha = alpha;
        // Outside name entry a hovered row that is not selected dims to 0.3. During entry the
        // other rows nearly vanish at 0.05, and the edited one keeps the list's own alpha.
        if (!editing && i == p.profileHover && i != sel) textAlpha = 0.3f;
        else if (editing && i != p.profileHover) textAlpha = 0.05f;
        g.setAlpha(textAlpha);
        g.drawText(slot, x - w / 2, rowY);
        if (editing && i == p.profileHover && ctx_.caretOn) {
            g.setAlpha(1);
            // Three lines side by side make a caret 3 wide and 20 high, set 5 below the row's top.
            for (int k = 0; k < 3; ++k) g.drawLine(x + w / 2 + k, rowY + 5, x + w / 2 + k, rowY + 25);
        }
    }
    g.setColour(255, 255, 255);
    g.setAlpha(1);
    g.setScale(sx, sy);
    g.setFont(previous);
}

// --- hint button -------------------------------------------------------------

bool Hint::takesClicks() const { return ctx_.hudShown(); }

void Hint::OnMouse() {
    // pressed stays 1 from a given hint until Update ends the recharge, so clicks in between ask
    // for nothing.
    if (pressed == 1 || !ctx_.hudShown()) return;
    const int given = ctx_.handle().RequestHint();
    // Called whatever the answer was, so a refused request closes that tutorial too.
    ctx_.handle().CloseHiddenTutorial();
    if (given == 1) {
        PlayAnim();
        ctx_.log.debug("Hint");
        pressed = 1;
    }
}

// One run has two phases. In phase 1 the index climbs through the frames; in phase 2 it goes back
// down at the recharge pace, and on reaching 0 the button is ready again. With cnt 3 it goes 1, 2,
// then holds at 2 as the phase changes, then 1 and 0.
void Hint::Update() {
    if (!ctx_.hud()) return;
    const std::int64_t now = ctx_.clock.millis();
    if (now <= lastTime + animSpeed) return;
    // Renewed even when nothing is playing, so an idle button still keeps its pace.
    lastTime = now;
    ctx_.log.debug("animSpeed " + std::to_string(animSpeed));
    if (cnt <= 0 || play != 1) return;
    if (action == 0 && Phase == 1) {
        // Marks the glow as requested, so it is started once per run and not on every step.
        action = 1;
        RequestGuiAnim(ctx_, name + "_glow");
    }
    idx += Phase == 1 ? 1 : -1;
    if (idx > cnt - 1) {
        if (looping == 1) {
            idx = 0;
        } else if (Phase == 1) {
            Phase = 2;
            idx = cnt - 1;
            // This is the time per step, not for the whole recharge: with cnt 3 and 500 there are
            // two steps and so at least 1000 ms. A setting of 0 or less falls back to 50.
            animSpeed = ctx_.options.hintRechargeMs > 0 ? ctx_.options.hintRechargeMs : 50;
        }
    } else if (idx < 1) {
        // Everything a new run depends on is put back together. Clearing pressed is what lets
        // OnMouse accept the next click.
        idx = 0, play = 0, Phase = 1, action = 0, pressed = 0, animSpeed = 100;
        ctx_.PlaySnd("hint_ready", 1.0f, 0);
        ctx_.handle().HintReady();
    }
    // cnt and the length of seq are separate values, so the index is held inside seq before it is
    // used.
    idx = std::clamp(idx, 0, std::max(0, static_cast<int>(seq.size()) - 1));
    frame = seq.empty() ? 0 : toInt(seq[static_cast<std::size_t>(idx)]);
}

void Hint::Render(float x, float y) {
    if (ctx_.hudShown()) drawFrame(ctx_.graphics, image, x, y, frame);
}

void Hint::Reset() {
    Phase = 2;
    // Any cnt of 0 or less makes Update return before it moves the index, which stops a run that
    // is under way.
    cnt = -1;
    lastTime = ctx_.clock.millis();
}

// --- widgets built in code -----------------------------------------------------

template <class W>
std::unique_ptr<W> CreateWidget(GuiContext& ctx, const std::string& text, float x, float y, float w, float h,
                                const std::string& parent, const std::string& imagePath) {
    // The caller owns the result. It gets no name and is not started or added to the GUI here.
    auto widget = std::make_unique<W>(ctx);
    widget->text = text;
    widget->posX = x, widget->posY = y;
    widget->width = w, widget->height = h;
    // "Null" is the name that stands for having no parent.
    widget->parent = parent.empty() ? "Null" : parent;
    constexpr bool twoFrames = std::is_same_v<W, Button> || std::is_same_v<W, Hint> || std::is_same_v<W, CheckBox> ||
                               std::is_same_v<W, RadioButton>;
    // Other kinds take their text, place and size but ignore imagePath.
    if constexpr (twoFrames) {
        widget->cellW = static_cast<int>(w), widget->cellH = static_cast<int>(h);
        widget->count = 2;
        // A width or height of 0 or less skips loading and leaves the image null, which drawFrame
        // accepts.
        if (w > 0 && h > 0) widget->image = ctx.graphics.loadAnimImage(imagePath, widget->cellW, widget->cellH, 0, 2);
        constexpr bool box = std::is_same_v<W, CheckBox> || std::is_same_v<W, RadioButton>;
        if (box && !widget->image) ctx.log.line(">> ErrorMsg :  RadioButton image don't exist !");
    }
    return widget;
}

// The template's body is in this source file, so other files can link only to the kinds
// instantiated here. A new kind needs its own line.
template std::unique_ptr<MFWindow> CreateWidget<MFWindow>(GuiContext&, const std::string&, float, float, float, float,
                                                          const std::string&, const std::string&);
template std::unique_ptr<GImage> CreateWidget<GImage>(GuiContext&, const std::string&, float, float, float, float,
                                                      const std::string&, const std::string&);
template std::unique_ptr<Button> CreateWidget<Button>(GuiContext&, const std::string&, float, float, float, float,
                                                      const std::string&, const std::string&);
template std::unique_ptr<Slider> CreateWidget<Slider>(GuiContext&, const std::string&, float, float, float, float,
                                                      const std::string&, const std::string&);
template std::unique_ptr<CheckBox> CreateWidget<CheckBox>(GuiContext&, const std::string&, float, float, float, float,
                                                          const std::string&, const std::string&);
template std::unique_ptr<RadioButton> CreateWidget<RadioButton>(GuiContext&, const std::string&, float, float, float,
                                                                float, const std::string&, const std::string&);
template std::unique_ptr<Hint> CreateWidget<Hint>(GuiContext&, const std::string&, float, float, float, float,
                                                  const std::string&, const std::string&);

}  // namespace qm
