/*
 * Runs a story diary as a list of unlocked "name.index" entries, with slot 0 kept for the poem,
 * and four states shared by the book and its corner icon. Unlocking edits the list and drops the
 * cached page picture; the next draw loads the picture for the current slot. IconUpdate moves the
 * state on and reads the same cached picture: without one it plays a notification that ends
 * closed, with one it steps towards open or closed. The catalogue must be loaded before an unlock
 * can find its page, and the book has to be drawn for an opening to reach OPEN.
 */
#include "gui/diary_book.h"

#include <algorithm>

#include "base/frame_state.h"
#include "base/log.h"
#include "base/text.h"
#include "base/xml.h"
#include "gui/gui_context.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "save/var_stack.h"

namespace qm {

namespace {
// 4u << 20 is 4,194,304 bytes, the size limit handed to readFile for pages.xml.
constexpr std::size_t kMaxPagesBytes = 4u << 20;
constexpr int kMaxPictures = 64;  // pictures of one page; more is a data fault
constexpr Colour kHover{255, 173, 0};
// The book's pointer follows the tabs at this pace, as the hotspots' does.
constexpr std::int64_t kCursorRefreshMs = 32;
// The page number's centre from the plate's corner.
constexpr float kPageNumberDX = 52, kPageNumberDY = 20;

// Picture names are files of the diary's picture folder.
bool plainFileName(const std::string& name) {
    // The name is joined to the images folder, so separators, a drive colon or ".." could lead out
    // of it. The test for ".." is plain text search: "a..b.png" is refused too.
    return !name.empty() && name.find("..") == std::string::npos && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find(':') == std::string::npos;
}

// Edges count as inside, unlike DImage::Collation, which excludes them. With x = 36 and w = 78,
// both 36 and 114 hit.
bool inRect(float mx, float my, float x, float y, float w, float h) {
    return mx >= x && mx <= x + w && my >= y && my <= y + h;
}

// "page6.2" -> ("page6", 2); an entry without a point has index 0.
std::pair<std::string, int> splitEntry(const std::string& entry) {
    // Load refuses page names with a point, so the last point is the one that parts name from
    // index. The empty entry of slot 0 gives an empty name and 0.
    const auto dot = entry.rfind('.');
    if (dot == std::string::npos) return {entry, 0};
    return {entry.substr(0, dot), std::max(0, toInt(entry.substr(dot + 1)))};
}
}  // namespace

// Keeps references to ctx and vars, so both must outlive the book. No picture or page is read
// here; that waits for Init.
DiaryBook::DiaryBook(GuiContext& ctx, Var_Stack& vars, std::filesystem::path gameDir)
      : ctx_(ctx), vars_(vars), gameDir_(std::move(gameDir)) {}

void DiaryBook::Init() {
    bg_ = makeButton("diary_bg.png", 0, 0);
    btnRight_ = makeButton("ArrowROn.png", 633, 625);
    btnLeft_ = makeButton("ArrowLOn.png", 493, 625);
    btnNoBG_ = makeButton("PageButton.png", 553, 620);
    btnNoF_ = makeButton("PageButtonGlass.png", 553, 620);
    btnClose_ = makeButton("x.png", 1140, 10);
    Load();
}

// On failure the returned DImage has no img, which makes Collation false and lets Update skip
// drawing it.
DImage DiaryBook::makeButton(const std::string& file, float x, float y) {
    DImage d;
    d.img = ctx_.graphics.loadImage((gameDir_ / "data" / "diary" / "images" / file).string());
    if (!d.img) {
        ctx_.log.line("Error - Can't load diary picture " + file);
        return d;
    }
    d.x = x, d.y = y;
    // Pictures are sized for a 1024 x 640 page and the book is drawn in 1200 x 750 units, so a 64
    // x 64 picture becomes 75 x 75. The x and y passed in are already in book units.
    d.w = static_cast<float>(d.img->width * 1200 / 1024);
    d.h = static_cast<float>(d.img->height * 750 / 640);
    return d;
}

// Appends to diaryPages without clearing it, and a name already there wins over the one in the
// file. A faulty page or picture is logged and skipped while the rest still load.
void DiaryBook::Load() {
    const std::filesystem::path file = gameDir_ / "data" / "diary" / "pages.xml";
    if (!files::isFile(file)) {
        ctx_.log.line("Error - Can't find file " + file.string());
        return;
    }
    std::optional<std::string> bytes = files::readFile(file, kMaxPagesBytes);
    // An unread file and a failed parse both end as an empty doc, so the one check below covers
    // them.
    std::optional<XmlDocument> doc = bytes ? XmlDocument::parse(*bytes) : std::nullopt;
    if (!doc || !doc->root()) {
        ctx_.log.line("Error - Can't load file " + file.string());
        return;
    }
    for (const XmlNode& element : doc->root().children("page")) {
        Page page;
        page.name = std::string(trim(element.attrOr("name", "")));
        // A missing cnt reads as 0 and fails the range check below, so the page is skipped.
        const int cnt = toInt(element.attrOr("cnt", "0"));
        // The saved list of unlocked pages holds "name.index" entries
        // separated by blanks: a name with either would not come back whole.
        if (page.name.empty() || page.name.find_first_of(". \t\r\n") != std::string::npos || cnt < 1 ||
            cnt > kMaxPictures) {
            ctx_.log.line("Diary pages: page \"" + page.name + "\" needs a name without a point or a blank and 1 to " +
                          std::to_string(kMaxPictures) + " pictures; skipped");
            continue;
        }
        if (findPage(page.name)) {
            ctx_.log.line("Diary pages: page \"" + page.name + "\" given twice; the first is kept");
            continue;
        }
        // One slot per picture, so an index from the file addresses it directly. Slots that get no
        // main_image keep an empty name, which loadPageImage reports.
        page.main_list.resize(static_cast<std::size_t>(cnt));
        for (const XmlNode& image : element.children()) {
            DiaryImage d;
            d.name = std::string(trim(image.text()));
            if (!plainFileName(d.name)) {
                ctx_.log.line("Diary pages: page \"" + page.name + "\" names a bad picture \"" + d.name + "\"");
                continue;
            }
            if (image.name() == "main_image") {
                // A missing index becomes -1 and is refused. With cnt 3, indexes 0 to 2 pass; if
                // one is given twice, the later picture replaces the earlier.
                d.index = toInt(image.attrOr("index", "-1"));
                if (d.index < 0 || d.index >= cnt) {
                    ctx_.log.line("Diary pages: page \"" + page.name + "\" picture index out of range: " + d.name);
                    continue;
                }
                page.main_list[static_cast<std::size_t>(d.index)] = d;
            } else if (image.name() == "image") {
                d.x = toInt(image.attrOr("x", "0"));
                d.y = toInt(image.attrOr("y", "0"));
                page.eff_list.push_back(d);
            }
        }
        diaryPages.push_back(std::move(page));
    }
}

// The catalogue is emptied before Load, since Load keeps pages already present and their old
// curIndex would survive. Button pictures and hooks stay, so Init need not run again.
void DiaryBook::Reset() {
    diaryPages.clear();
    PageList = {""};
    pageImage.reset();
    CurrentPoemPage = CurrentPage = UnlockedPage = 0;
    lastUnlockedName = "0";
    lastUnlockedIndex = 0;
    bookmarkPage = 0;
    state = CLOSED;
    Load();
}

// The pointer leads into diaryPages and is invalid once Load or Reset changes that vector. Null
// means no such page.
const Page* DiaryBook::findPage(const std::string& name) const {
    for (const Page& p : diaryPages)
        if (p.name == name) return &p;
    return nullptr;
}

// Records the unlock, moves the reading position to it and plays the icon's notification. Negative
// indexes, unknown pages, and entries already listed or older than the listed one leave PageList
// as it is and give no notification.
void DiaryBook::Unlock(const std::string& rawName, int index) {
    const std::string name(trim(rawName));
    ctx_.log.debug("diary Unlock " + name + " " + std::to_string(index));
    if (index < 0) return;
    if (PageList.empty()) PageList.push_back("");
    // Raised before the page lookup and never lowered here; loadPageImage picks the poem's picture
    // from this number, not from the text in slot 0.
    if (name == "poem" && index > CurrentPoemPage) CurrentPoemPage = index;
    if (name == lastUnlockedName && index == lastUnlockedIndex) return;
    lastUnlockedIndex = index;
    auto page = std::find_if(diaryPages.begin(), diaryPages.end(), [&](const Page& p) { return p.name == name; });
    if (page == diaryPages.end()) {
        ctx_.log.line("Diary: no page \"" + name + "\" to unlock");
        return;
    }
    const std::string entry = name + "." + std::to_string(index);
    if (std::find(PageList.begin(), PageList.end(), entry) != PageList.end()) return;
    if (name == "poem") {
        PageList[0] = entry;
        // The pages unlocked before the poem stay reachable with the right arrow.
        UnlockedPage = static_cast<int>(PageList.size()) - 1;
        CurrentPage = 0;
    } else {
        page->curIndex = std::max(page->curIndex, index);
        // The search starts after slot 0, which belongs to the poem; the push_back above
        // guarantees that slot exists.
        auto same = std::find_if(PageList.begin() + 1, PageList.end(),
                                 [&](const std::string& e) { return splitEntry(e).first == name; });
        if (same == PageList.end()) {
            PageList.push_back(entry);
            // A new page goes last and becomes both the current and the furthest page. With {"",
            // "page1.0"}, unlocking page6 at 2 adds "page6.2" in slot 2, and both numbers become
            // 2.
            CurrentPage = UnlockedPage = static_cast<int>(PageList.size()) - 1;
        } else if (index > splitEntry(*same).second) {
            *same = entry;
            // The entry was replaced in place, so the page keeps its number in the book: "page6.2"
            // in slot 3 becomes "page6.3", still slot 3.
            CurrentPage = static_cast<int>(same - PageList.begin());
        } else {
            return;  // an older picture of a page already further on
        }
    }
    lastUnlockedName = name;
    SetLightOn();
    // The old picture may no longer match CurrentPage. Its absence also puts IconUpdate on its
    // notification branch.
    pageImage.reset();
}

void DiaryBook::SetLightOn() {
    ctx_.PlaySnd("diary_light", 1.0f, 0);
    OpenIcon();
}

// Restarts the icon from frame 0. From CLOSED it enters OPENING with bookUp_ false, so bookShown
// stays false during the notification; in other states the state is left alone.
void DiaryBook::OpenIcon() {
    iconFrame_ = 0;
    iconRestart_ = true;
    if (state == CLOSED) state = OPENING, bookUp_ = false;
}

// Setting bookUp_ tells a real opening from a notification, as both use OPENING. The frame counter
// belongs to IconUpdate's caller, so the start frame is parked in iconFrame_ until the next
// IconUpdate. Hooks may be unset.
void DiaryBook::startOpening(int iconFrame) {
    state = OPENING;
    bookUp_ = true;
    iconFrame_ = iconFrame;
    iconRestart_ = true;
    if (hooks.fadeScene) hooks.fadeScene(true);
    ctx_.PlaySnd("diary_open", 1.0f, 0);
    if (hooks.closeDiaryTutorial) hooks.closeDiaryTutorial();
    if (hooks.inventoryBar) hooks.inventoryBar(false);
}

void DiaryBook::Open() { startOpening(0); }

bool DiaryBook::bookShown() const {
    // The icon's closing animation runs on after the scene is back.
    if (!bookUp_ || state == CLOSED) return false;
    // While closing, the book counts as shown until the scene is fully back: globalAlpha 0.4 gives
    // true, 1.0 gives false.
    return state != CLOSING || ctx_.frame.globalAlpha < 1.0f;
}

// Starts the closing; IconUpdate later turns CLOSING into CLOSED when the icon has run back past
// frame 0. The inventory bar is left to the caller.
void DiaryBook::Close() {
    if (state == CLOSED) return;
    state = CLOSING;
    if (hooks.fadeScene) hooks.fadeScene(false);
    ctx_.PlaySnd("diary_close", 1.0f, 0);
}

// Clicks during OPENING or CLOSING do nothing, which includes the time of an unlock notification.
void DiaryBook::OnIconClick() {
    if (vars_.LoadInt("DiaryUnlocked") == 0 || diaryPages.empty()) return;
    if (state == CLOSED) {
        // Starting at frame 12 shortens the opening: 18 timed steps lead to OPEN, against 30 from
        // frame 0.
        startOpening(12);
    } else if (state == OPEN) {
        Close();
        if (hooks.inventoryBar) hooks.inventoryBar(true);
    }
}

// The caller owns frame and lastTime and must pass the same variables each time, as the
// animation's progress lives in them.
void DiaryBook::IconUpdate(int& frame, std::int64_t& lastTime, int animSpeed) {
    if (iconRestart_) {
        frame = iconFrame_;
        iconRestart_ = false;
    }
    // Here the frame advances once per call and animSpeed is not consulted. Calling Update during
    // a notification would load the picture, and the icon would then run on to OPEN instead of
    // CLOSED.
    if (!pageImage) {
        // The unlock notification: the icon plays its animation once.
        if (state == OPENING && ++frame > kIconLastFrame) {
            frame = kIconLastFrame;
            state = CLOSED;
        }
        return;
    }
    const std::int64_t now = ctx_.clock.millis();
    // A step needs more than animSpeed milliseconds: with lastTime 1000 and animSpeed 40, 1040
    // still waits and 1041 steps.
    if (now <= lastTime + animSpeed) return;
    lastTime = now;
    switch (state) {
    case CLOSED: frame = 0; break;
    case OPENING:
        // Frame 29 is shown for one step before the state becomes OPEN; closing does the same with
        // frame 0.
        if (++frame > kIconLastFrame) frame = kIconLastFrame, state = OPEN;
        break;
    case OPEN: frame = kIconLastFrame; break;
    case CLOSING:
        if (--frame < 0) frame = 0, state = CLOSED;
        break;
    default: break;
    }
}

void DiaryBook::DrawMenuLink() {
    Graphics& g = ctx_.graphics;
    const FrameState& f = ctx_.frame;
    const bool hover = inRect(f.mouseX, f.mouseY, 36, 726, 78, 30);
    g.setFont(ctx_.fonts.ho);
    g.setAlpha(1);
    if (f.debug.DebugMode) g.drawRect(36, 726, 78, 30, false);
    // A black copy two units right and down serves as the text's shadow, so it has to be drawn
    // first.
    g.setColour(0, 0, 0);
    g.drawText("Menu", 50, 728);
    if (hover) g.setColour(kHover.r, kHover.g, kHover.b);
    else g.setColour(255, 255, 255);
    g.drawText("Menu", 48, 726);
    g.setColour(255, 255, 255);
    // mouseHit is left set here, unlike in Update. If Update has run first with the book
    // interactive, it has cleared the click and this link does not react.
    if (hover && f.mouseHit && hooks.returnToMenu) hooks.returnToMenu();
}

// Fills pageImage for CurrentPage. On failure pageImage stays empty, so Update draws nothing and
// tries again at its next call.
void DiaryBook::loadPageImage() {
    if (PageList.empty()) PageList.push_back("");
    // The position can lie beyond the list, as both are public fields; 5 with three entries
    // becomes 2.
    CurrentPage = std::clamp(CurrentPage, 0, static_cast<int>(PageList.size()) - 1);
    const std::string& entry = PageList[static_cast<std::size_t>(CurrentPage)];
    auto [name, index] = splitEntry(entry);
    // Slot 0 shows the poem whatever its text, so even before a poem unlock it gives the poem's
    // picture 0.
    if (CurrentPage == 0) name = "poem", index = CurrentPoemPage;
    const Page* page = findPage(name);
    if (!page) {
        ctx_.log.line("Error - Can't find DiaryPage " + name);
        return;
    }
    // An index past the page's pictures falls back to the last one: 7 with three pictures gives 2.
    // Load demands at least one picture, so the upper bound is not negative.
    index = std::clamp(index, 0, static_cast<int>(page->main_list.size()) - 1);
    const std::string& file = page->main_list[static_cast<std::size_t>(index)].name;
    if (file.empty()) {
        ctx_.log.line("Error - Can't find DiaryPage " + name + " picture " + std::to_string(index));
        return;
    }
    pageImage = ctx_.graphics.loadImage((gameDir_ / "data" / "diary" / "images" / file).string());
    if (!pageImage) ctx_.log.line("Error - Can't load diary page picture " + file);
}

// The bookmark follows the arrows, so the return tab leads to the page last turned to. Turning
// back to page 0 sets it to 0, and that tab then does nothing.
void DiaryBook::turnTo(int page, int rateLowTenths, int rateHighTenths) {
    CurrentPage = page;
    bookmarkPage = page;
    pageImage.reset();
    ctx_.PlaySnd("paper1", 1.0f, 1);
    // Each page rustles a little differently.
    ctx_.setRate("paper1", static_cast<float>(ctx_.randomInt(rateLowTenths, rateHighTenths)) / 10.0f);
}

// Loads the picture if needed, draws the book, and handles the tabs, arrows and close button in
// the same pass.
void DiaryBook::Update() {
    if (!pageImage) loadPageImage();
    if (!pageImage) return;
    Graphics& g = ctx_.graphics;
    FrameState& f = ctx_.frame;
    // The book fades in as the scene fades out: globalAlpha 0.25 draws it at 0.75, and at 1
    // nothing is drawn.
    const float a = std::clamp(1.0f - f.globalAlpha, 0.0f, 1.0f);
    if (a <= 0) return;
    const float mx = f.mouseX, my = f.mouseY;
    // A closing book is still drawn while it fades but ignores the mouse.
    const bool interactive = state == OPEN || state == OPENING;
    g.setColour(255, 255, 255);
    g.setAlpha(a);
    g.setScale(1, 1);
    // Must stay ahead of the tab and arrow handling, which may empty pageImage; the new page then
    // appears at the next call.
    g.drawImageRect(*pageImage, 0, 0, 1200, 750, 0);

    const bool poemTab = inRect(mx, my, 1070, 100, 100, 210), returnTab = inRect(mx, my, 1100, 400, 100, 260);
    const std::int64_t now = ctx_.clock.millis();
    if (interactive && !f.mouseHit && hooks.setCursor && now - f.cursorTime > kCursorRefreshMs) {
        f.cursorTime = now;
        hooks.setCursor(poemTab || returnTab ? 1 : 0);
    }
    // From page 4 the poem tab stores 4 and goes to page 0; the return tab then leads back to 4.
    if (interactive && f.mouseHit && poemTab) {
        bookmarkPage = CurrentPage;
        CurrentPage = 0;
        pageImage.reset();
    } else if (interactive && f.mouseHit && returnTab && bookmarkPage > 0) {
        CurrentPage = bookmarkPage;
        pageImage.reset();
    }

    // Draws one arrow and turns the page on a click. Half strength marks an arrow under the
    // pointer as well as one that cannot turn.
    auto arrow = [&](const DImage& b, bool canTurn, int to, int rateHighTenths) {
        if (!b.img) return;
        const bool hover = b.Collation(mx, my);
        if (interactive && hover && f.mouseHit && canTurn) turnTo(to, 4, rateHighTenths);
        g.setAlpha(hover || !canTurn ? a * 0.5f : a);
        g.drawImageRect(*b.img, b.x, b.y, b.w, b.h, 0);
    };
    // UnlockedPage is the last reachable slot itself, hence the strict comparison. The final
    // argument caps the rustle's rate: 0.4 to 1.0 going forward, 0.4 to 0.8 going back.
    arrow(btnRight_, CurrentPage < UnlockedPage, CurrentPage + 1, 10);
    arrow(btnLeft_, CurrentPage > 0, CurrentPage - 1, 8);

    g.setAlpha(a);
    if (btnNoBG_.img) g.drawImageRect(*btnNoBG_.img, btnNoBG_.x, btnNoBG_.y, btnNoBG_.w, btnNoBG_.h, 0);
    g.setFont(ctx_.fonts.pageNumber);
    g.setColour(0, 0, 0);
    // Slots count from 0 and the reader sees them from 1, so the poem is page 1. The number is
    // drawn between plate and glass, so the glass lies over it.
    g.drawText(std::to_string(CurrentPage + 1), btnNoBG_.x + kPageNumberDX, btnNoBG_.y + kPageNumberDY, true, true);
    g.setColour(255, 255, 255);
    if (btnNoF_.img) g.drawImageRect(*btnNoF_.img, btnNoF_.x, btnNoF_.y, btnNoF_.w, btnNoF_.h, 0);

    if (btnClose_.img) {
        const bool hover = btnClose_.Collation(mx, my);
        if (hover) g.setColour(255, 90, 90);
        g.drawImageRect(*btnClose_.img, btnClose_.x, btnClose_.y, btnClose_.w, btnClose_.h, 0);
        g.setColour(255, 255, 255);
        if (interactive && hover && f.mouseHit) {
            ctx_.PlaySnd("click5", 1.0f, 1);
            Close();  // the bar stays down: only the icon's own click brings it back
        }
    }
    if (hooks.playedTime) {
        g.setFont(ctx_.fonts.ho);
        g.setColour(0, 0, 0);
        g.drawText(hooks.playedTime(), 680, 15);
    }
    g.setColour(255, 255, 255);
    g.setAlpha(1);
    // The book takes the click: nothing under it hears it.
    if (interactive) f.mouseHit = 0;
}

}  // namespace qm
