/*
 * Gives the GUI its fallback behaviour for whatever the game has not supplied. The default
 * handlers pass what a widget reports to note, which accepts a missing log, or return a neutral
 * value without a trace. GuiContext reaches sound, random and diary through pointers that may be
 * null and tests each one before use.
 */
#include "gui/gui_context.h"

#include "gui/diary_book.h"

#include "base/log.h"
#include "logic/interaction_context.h"

namespace qm {

void GuiHandlers::note(const std::string& line) {
    if (log_) log_->debug(line);
}

void GuiHandlers::OnGuiButton(const std::string& name, const std::string& parent) {
    note("OnGuiButton " + name + " " + parent);
}
void GuiHandlers::OnGuiSlider(const std::string& name, float value) {
    note("OnGuiSlider " + name + " " + std::to_string(value));
}
float GuiHandlers::GetGuiSliderValue(const std::string&) { return 0.0f; }
void GuiHandlers::OnGuiCheckBox(const std::string& name, const std::string& value) {
    note("OnGuiCheckBox " + name + " " + value);
}
std::optional<int> GuiHandlers::InitGuiCheckBox(const std::string&) { return std::nullopt; }
int GuiHandlers::RequestHint() {
    note("RequestHint");
    return 0;
}
void GuiHandlers::CloseHiddenTutorial() {}
void GuiHandlers::HintReady() {}
void GuiHandlers::MotionFinished(const std::string&) {}
void GuiHandlers::FadingOut(const std::string&, float) {}
void GuiHandlers::FadedOut(const std::string&) {}
void GuiHandlers::AskDeleteConfirmation(int row) { note("AskDeleteConfirmation " + std::to_string(row)); }

FontRef GetGuiFont(const GuiFonts& fonts, const std::string& name) {
    if (name == "profile_font_SM") return fonts.profileSmall;
    if (name == "profile_font") return fonts.profile;
    if (name == "Note_font") return fonts.note;
    if (name == "HO_font") return fonts.ho;
    return nullptr;
}

void GuiContext::setRate(const std::string& name, float rate) {
    if (sound) sound->setRate(name, rate);
}

// The middle comes from integer division, so 2 and 5 give 3.
int GuiContext::randomInt(int lo, int hi) const { return random ? random->range(lo, hi) : (lo + hi) / 2; }

void GuiContext::PlaySnd(const std::string& name, float fadeStep, int restart) {
    if (sound) sound->PlaySnd(name, fadeStep, restart);
}

void GuiContext::setVol(const std::string& name, float volume, float fadeStep) {
    if (sound) sound->setVol(name, volume, fadeStep);
}

// The name stays queued until GuiSystem::FrameStep meets a shown object of that name with a
// picture. Queuing it twice before then still gives one restart, because all equal entries are
// removed together.
void RequestGuiAnim(GuiContext& ctx, const std::string& name) {
    ctx.log.debug("obj_action - " + name);
    ctx.guiAnimRequests.push_back(name);
}

// Without a diary nothing can cover the HUD, so hud() alone decides.
bool GuiContext::hudShown() const { return hud() && !(diary && diary->bookShown()); }

}  // namespace qm
