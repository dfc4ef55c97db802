// The diary: a full-screen book whose pages (story pages and a poem) are
// unlocked as the story advances, each page able to change its picture as
// its story grows, and the icon in the corner that opens it. The pages are
// read from "data/diary/pages.xml"; the reading position and the unlocked
// pages are saved with the profile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "ports/diary_api.h"

namespace qm {

struct GuiContext;
class Var_Stack;

struct DiaryImage {
    std::string name;  // file in "data/diary/images/"
    int index = 0;
    int x = 0, y = 0;
};

struct Page {
    std::string name;
    int curIndex = 0;                   // highest picture index unlocked
    std::vector<DiaryImage> main_list;  // the page's pictures by index
    std::vector<DiaryImage> eff_list;   // extra pictures (read, not drawn)
};

// A picture placed on the book at (x, y), w x h units.
struct DImage {
    ImageRef img;
    float x = 0, y = 0, w = 0, h = 0;
    bool Collation(float mx, float my) const { return img && mx > x && mx < x + w && my > y && my < y + h; }
};

// What opening and closing the book does to the rest of the game.
struct DiaryHooks {
    std::function<void(bool out)> fadeScene;      // the scene fades out (open) or in (close)
    std::function<void(bool open)> inventoryBar;  // the bar opens or closes
    std::function<void()> closeDiaryTutorial;     // the "Diary" tutorial step is done
    std::function<void()> returnToMenu;           // the "Menu" link
    std::function<std::string()> playedTime;      // the clock text on the book
    std::function<void(int state)> setCursor;     // 1 the hand, 0 the arrow
};

class DiaryBook final : public DiaryApi {
public:
    static constexpr int CLOSED = 0, OPENING = 1, OPEN = 2, CLOSING = 3;
    static constexpr int kIconLastFrame = 29;

    DiaryBook(GuiContext& ctx, Var_Stack& vars, std::filesystem::path gameDir);
    // Loads the book's pictures and reads the pages (once the context is up).
    void Init();

    // Reads the pages file (a missing or broken file is logged: no pages).
    void Load();
    // A new game: no page unlocked, the catalogue read again.
    void Reset();
    void Unlock(const std::string& page, int index) override;
    void Open() override;
    void Close() override;
    // The icon was clicked.
    void OnIconClick();
    bool isOpened() const { return state != CLOSED; }
    // The book is up (opening, open, or closing while the scene is not yet
    // back), not the icon's unlock notification alone.
    bool bookShown() const;
    // The icon's animation step (its frame) and the unlock notification.
    void IconUpdate(int& frame, std::int64_t& lastTime, int animSpeed);
    // The "Menu" link beside the icon.
    void DrawMenuLink();
    // Draws the book over the faded scene (while the scene is not fully in).
    void Update();

    const Page* findPage(const std::string& name) const;

    std::vector<Page> diaryPages;
    std::vector<std::string> PageList{""};  // entry 0: the poem
    int CurrentPage = 0, UnlockedPage = 0, CurrentPoemPage = 0;
    std::string lastUnlockedName = "0";
    int lastUnlockedIndex = 0;
    int bookmarkPage = 0;
    int state = CLOSED;  // the icon and book: closed, opening, open, closing
    ImageRef pageImage;  // none: loaded when the book is next drawn
    DiaryHooks hooks;

private:
    void SetLightOn();
    void OpenIcon();
    void startOpening(int iconFrame);
    void loadPageImage();
    // The sound's rate is a random 0.1 step in rateLowTenths..rateHighTenths tenths.
    void turnTo(int page, int rateLowTenths, int rateHighTenths);
    DImage makeButton(const std::string& file, float x, float y);

    GuiContext& ctx_;
    Var_Stack& vars_;
    std::filesystem::path gameDir_;
    DImage bg_, btnRight_, btnLeft_, btnNoBG_, btnNoF_, btnClose_;
    int iconFrame_ = 0;  // the frame the icon starts its opening from
    bool iconRestart_ = false;
    bool bookUp_ = false;
};

}  // namespace qm
