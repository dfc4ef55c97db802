/*
 * Draws and steps two screens that take over the frame: a choice of game mode with fades, and a
 * picture book with pages and enlargeable pictures. Each Frame call turns the mouse into page
 * coordinates, draws under a PageCanvas and handles the click in the same pass, so hit testing and
 * drawing share their boxes. A false return tells the caller's loop to end. ModeSelect passes
 * through dir from fading in to fading out, while StrategyGuide switches between page and enlarged
 * picture through bigup and writes its page number back to the caller's variable.
 */
#include "gui/modal_screens.h"

#include <algorithm>

#include "base/frame_state.h"
#include "base/player_options.h"
#include "base/log.h"
#include "gui/gui_context.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace qm {

namespace {
constexpr float kPageW = 1024, kPageH = 640;
// A fade moves one step when more than this has passed, and at most one step a frame, so slow
// frames lengthen the fade.
constexpr std::int64_t kModalFadeTickMs = 32;
constexpr Colour kHighlight{255, 173, 0};

struct Box {
    float x, y, w, h;
    // All four edges count as inside.
    bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

// Draws the hovered box lit; true when it is hovered.
bool IsInRect(Graphics& g, const Box& b, float px, float py, bool highlight) {
    // The result says whether the mouse is inside even when highlighting is off; the flag affects
    // only the drawing.
    const bool in = b.contains(px, py);
    if (in && highlight) {
        // Colour and alpha are put back after the tint, so the caller can go on drawing with its
        // own. The tint is a fifth of the current alpha and so fades with the screen.
        const Colour c = g.colour();
        const float alpha = g.alpha();
        g.setColour(kHighlight.r, kHighlight.g, kHighlight.b);
        g.setAlpha(alpha * 0.2f);
        g.drawRect(b.x, b.y, b.w, b.h, true);
        g.setColour(c.r, c.g, c.b);
        g.setAlpha(alpha);
    }
    return in;
}

// Draws on the 1024 x 640 page; the screen's canvas comes back afterwards.
class PageCanvas {
public:
    // The old resolution is read in the initialisers, before the body replaces it.
    explicit PageCanvas(Graphics& g) : g_(g), w_(g.virtualWidth()), h_(g.virtualHeight()) {
        g_.setVirtualResolution(kPageW, kPageH);
        g_.setScale(1, 1);
        g_.setRotation(0);
    }
    // Only the resolution is restored to what it was; colour, alpha and blending go to fixed
    // values: white, opaque, alpha blending.
    ~PageCanvas() {
        g_.setVirtualResolution(w_, h_);
        g_.setColour(255, 255, 255);
        g_.setAlpha(1);
        g_.setBlend(BlendMode::Alpha);
    }
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

private:
    Graphics& g_;
    float w_, h_;
};

// Box m - 1 belongs to mode m, so the order here has to follow the mode numbers 1 to 3.
const Box kModeBoxes[] = {{335, 170, 350, 90}, {335, 280, 350, 90}, {335, 390, 350, 90}};
const Box kOkBox{466, 486, 112, 34};
}  // namespace

const char* gameModeSummary(std::int16_t mode) {
    switch (mode) {
    case CASUAL_MODE: return "Sparkles show where to look; the hint recharges quickly.";
    case ADVANCED_MODE: return "No sparkles; the hint and the puzzle skip take longer.";
    case HARDCORE_MODE: return "No sparkles, no hints and no puzzle skipping.";
    // No summary for other values; ModeSelect::draw then leaves the line out.
    default: return nullptr;
    }
}

// --- mode select ---------------------------------------------------------------

ModeSelect::ModeSelect(GuiContext& ctx, const std::filesystem::path& gameDir,
                       std::function<void(std::int16_t)> chooseMode)
      : ctx_(ctx), chooseMode_(std::move(chooseMode)) {
    meni_ = ctx.graphics.loadImage((gameDir / "data" / "gui" / "images" / "mode_select.png").string());
    bg_ = ctx.graphics.loadImage((gameDir / "data" / "images" / "options_optionsBG.PNG").string());
    // Missing pictures are only logged. The draw code tests each one, so the mode can still be
    // chosen without them.
    if (!meni_ || !bg_) ctx.log.line("Error - mode selection pictures missing");
    t1_ = ctx.clock.millis();
}

bool ModeSelect::Frame(float mouseX, float mouseY, bool hit) {
    if (stop) return false;
    const std::int64_t now = ctx_.clock.millis();
    if (now - t1_ > kModalFadeTickMs) {
        t1_ = now;
        // From 0 to 1 takes twenty steps of 0.05, at least about two thirds of a second.
        if (dir == 1 && a < 1) a = std::min(1.0f, a + 0.05f);
        if (dir == 0) {
            a -= 0.1f;
            // Ten steps of 0.1 bring a full alpha down to about 0. The threshold absorbs the
            // rounding left over, which an exact comparison with 0 could miss.
            if (a < 0.02f) stop = 1;
        }
    }
    // The mouse comes in 1200 x 750 units and is scaled to the page: 600, 375 becomes 512, 320.
    draw(mouseX * kPageW / 1200, mouseY * kPageH / 750, hit);
    return stop == 0;
}

void ModeSelect::draw(float mx, float my, bool hit) {
    Graphics& g = ctx_.graphics;
    PageCanvas canvas(g);
    if (hit) ctx_.log.debug("VirtualMouseX & VirtualMouseY " + std::to_string(mx) + " , " + std::to_string(my));
    g.setBlend(BlendMode::Alpha);
    g.setColour(255, 255, 255);
    g.setAlpha(a);
    if (bg_) g.drawImageRect(*bg_, 0, 0, kPageW, kPageH, 0);
    if (meni_) g.drawImage(*meni_, 286, 50, 0);
    const bool choosing = dir == 1;
    for (int m = 1; m <= 3; ++m) {
        const Box& box = kModeBoxes[m - 1];
        // The box test comes first so that hovering lights a box without a click. The chosen box
        // is left out of that light because it gets its own below.
        if (IsInRect(g, box, mx, my, choosing && idx != m) && hit && choosing) idx = m;
    }
    if (idx > 0) {
        const Box& box = kModeBoxes[idx - 1];
        g.setColour(kHighlight.r, kHighlight.g, kHighlight.b);
        g.setAlpha(a * 0.2f);
        g.drawRect(box.x, box.y, box.w, box.h, true);
        g.setAlpha(a);
        // Three outlines, each one unit further out, make a thick frame: the first box grows from
        // 335, 170, 350 x 90 to 333, 168, 354 x 94.
        for (int k = 0; k < 3; ++k) g.drawRect(box.x - k, box.y - k, box.w + 2 * k, box.h + 2 * k, false);
        g.setColour(255, 255, 255);
        if (const char* summary = gameModeSummary(static_cast<std::int16_t>(idx))) {
            g.setFont(ctx_.fonts.ho);
            g.setColour(0, 0, 0);
            // The black copy one unit down and to the right is the shadow, so it is drawn before
            // the coloured text.
            g.drawText(summary, 513, 578, true, true);
            g.setColour(250, 232, 180);
            g.drawText(summary, 512, 577, true, true);
            g.setColour(255, 255, 255);
        }
    }
    if (IsInRect(g, kOkBox, mx, my, idx > 0 && choosing) && hit && idx > 0 && choosing) {
        // Turning dir to 0 starts the fade-out and also blocks further clicks, so the mode is
        // reported once. It is reported at the click, before the fade ends; Quit ends the screen
        // without reporting any.
        dir = 0;
        ctx_.PlaySnd("click5", 1.0f, 1);
        if (chooseMode_) chooseMode_(static_cast<std::int16_t>(idx));
    }
}

// The guide's close box on its page.
constexpr Box kGuideCloseBox{983, 12, 29, 28};

// --- strategy guide ------------------------------------------------------------

StrategyGuide::StrategyGuide(GuiContext& ctx, const std::filesystem::path& gameDir, int& page)
      : ctx_(ctx), path_(gameDir / "SG"), pathBig_(gameDir / "SG" / "big"), page_(page) {
    arrowL_ = ctx.graphics.loadImage((path_ / "ArrowLOn.png").string());
    arrowR_ = ctx.graphics.loadImage((path_ / "ArrowROn.png").string());
    // The book ends at its last page: the right arrow stops there.
    while (lastPage_ < idxMax && files::isFile(path_ / ("Page" + std::to_string(lastPage_ + 1) + ".jpg"))) ++lastPage_;
    // Has to follow the page count above, because loadPage limits the page to lastPage_.
    loadPage();
}

void StrategyGuide::loadPage() {
    // page_ refers to the caller's variable, so a remembered page beyond the book is corrected
    // there too: 50 in a book of 47 pages becomes 47.
    page_ = std::clamp(page_, idxMin, lastPage_);
    const std::filesystem::path file = path_ / ("Page" + std::to_string(page_) + ".jpg");
    ctx_.log.debug(file.string());
    // The new picture replaces the old only if it loads; otherwise the previous one stays on
    // screen.
    if (ImageRef img = ctx_.graphics.loadImage(file.string())) image_ = std::move(img);
    else ctx_.log.line("Error - strategy guide page missing: " + file.string());
}

bool StrategyGuide::Frame(float mouseX, float mouseY, bool hit) {
    if (stop) return false;
    Graphics& g = ctx_.graphics;
    const float mx = mouseX * kPageW / 1200, my = mouseY * kPageH / 750;
    {
        PageCanvas canvas(g);
        g.setColour(255, 255, 255);
        g.setAlpha(1);
        if (image_) g.drawImageRect(*image_, 0, 0, kPageW, kPageH, 0);
        g.setBlend(BlendMode::Alpha);
        auto arrow = [&](const ImageRef& img, const Box& box, int step) {
            const bool over = box.contains(mx, my);
            if (over) g.setColour(255, 100, 100);
            if (img) g.drawImageRect(*img, box.x, box.y, box.w, box.h, 0);
            g.setColour(255, 255, 255);
            // Pages do not turn while a picture is enlarged, since that picture belongs to the
            // current page.
            if (over && hit && !bigup) {
                const int to = std::clamp(page_ + step, idxMin, lastPage_);
                // At either end the clamp gives back the same page, so there is no sound and no
                // reload.
                if (to != page_) {
                    page_ = to;
                    ctx_.PlaySnd("paper1", 1.0f, 1);
                    loadPage();
                }
            }
        };
        arrow(arrowL_, {412, 517, 50, 40}, -1);
        arrow(arrowR_, {572, 517, 50, 40}, +1);
        g.setFont(ctx_.fonts.pageNumber);
        g.setColour(0, 0, 0);
        g.drawText(std::to_string(page_), 517, 535, true, true);
        g.setColour(255, 255, 255);
        if (bigup && big_) g.drawImage(*big_, 128, 43, 0);
        if (!bigup) {
            for (int k = 1; k <= 3; ++k) {
                // The number k selects both the box, from top to bottom, and the file: the second
                // picture of page 12 is Page12_2.png.
                const Box box{745, static_cast<float>(k == 1 ? 51 : k == 2 ? 220 : 388), 226, 145};
                if (IsInRect(g, box, mx, my, true) && hit) {
                    const std::filesystem::path file =
                        pathBig_ / ("Page" + std::to_string(page_) + "_" + std::to_string(k) + ".png");
                    big_ = ctx_.graphics.loadImage(file.string());
                    // Without a picture file the guide stays on the page, so a click on an empty
                    // place does nothing.
                    bigup = big_ ? 1 : 0;
                    // The click is used up, so the button tests that follow in this frame do not
                    // act on it.
                    hit = false;
                }
            }
            // This button goes back to the first page and is inactive when already there.
            if (IsInRect(g, {428, 582, 177, 48}, mx, my, true) && hit && page_ != idxMin) {
                page_ = idxMin;
                loadPage();
            }
            if (IsInRect(g, kGuideCloseBox, mx, my, true) && hit) stop = 1;
        } else if (IsInRect(g, {857, 54, 29, 28}, mx, my, true) && hit) {
            // Closes only the enlarged picture; the page underneath is still loaded and shows
            // again on the next frame.
            bigup = 0;
            big_.reset();
        } else if (IsInRect(g, kGuideCloseBox, mx, my, true) && hit) {
            // The guide's close box, drawn beside the picture, ends the guide
            // with a picture enlarged too.
            bigup = 0;
            big_.reset();
            stop = 1;
        }
    }
    return stop == 0;
}

}  // namespace qm
