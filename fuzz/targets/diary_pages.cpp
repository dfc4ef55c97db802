// The diary's pages file ("data/diary/pages.xml"): the book reads the bytes
// as the game does, every picture it names gets a small real picture, then
// every page is unlocked at each of its picture indices (the poem too, and a
// page the file lacks), and the open book is leafed through with clicks on
// its arrows, its tabs and its close button while it draws. The page shown
// must always be an unlocked entry, the arrows never lead past the last one,
// every entry must name a page of the catalogue, and the list of unlocked
// pages must come back whole from the profile's save.
#include "fuzz/gui_world.h"
#include "fuzz/scratch.h"
#include "fuzz/stand_in_pictures.h"
#include "gui/diary_book.h"
#include "save/save_file.h"
#include "save/var_stack.h"

#include <array>
#include <cstdint>

namespace fs = std::filesystem;

namespace {

// The book's own pictures, as the game ships them.
constexpr std::array<const char*, 6> kBookPictures{"diary_bg.png",   "ArrowROn.png",        "ArrowLOn.png",
                                                   "PageButton.png", "PageButtonGlass.png", "x.png"};
// Where the mouse clicks while leafing: right arrow, left arrow, poem tab,
// return tab, the page itself, close button.
struct Point {
    float x, y;
};
constexpr std::array<Point, 6> kClicks{{{650, 640}, {510, 640}, {1100, 200}, {1150, 500}, {300, 300}, {1150, 20}}};
constexpr std::size_t kMaxPages = 24;

bool validEntries(const qm::DiaryBook& book) {
    if (book.PageList.empty()) return false;
    for (std::size_t i = 1; i < book.PageList.size(); ++i) {
        const std::string& entry = book.PageList[i];
        const auto dot = entry.rfind('.');
        if (dot == std::string::npos || !book.findPage(entry.substr(0, dot))) return false;
    }
    if (qm::splitPageList(qm::joinPageList(book.PageList)) != book.PageList) return false;
    const int last = static_cast<int>(book.PageList.size()) - 1;
    return book.CurrentPage >= 0 && book.CurrentPage <= last && book.UnlockedPage >= 0 && book.UnlockedPage <= last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path gameDir = qm::fuzz::freshFolder("diary");
    const fs::path images = gameDir / "data" / "diary" / "images";
    qm::fuzz::writeBytes(gameDir / "data" / "diary" / "pages.xml", qm::fuzz::asText(data, size));
    for (const char* picture : kBookPictures) qm::fuzz::writeStandInPicture(images / picture);

    qm::fuzz::GuiWorld world(5000);
    qm::FrameState& frame = world.frame;
    qm::Var_Stack vars;
    vars.SaveInt("DiaryUnlocked", 1);
    qm::DiaryBook book(world.ctx, vars, gameDir);
    book.hooks.fadeScene = [&](bool out) { frame.globalAlpha = out ? 0.0f : 1.0f; };
    book.hooks.playedTime = [] { return std::string("00:42"); };
    book.Init();

    // The pictures the pages name (a name the book refuses is no file).
    std::vector<std::pair<std::string, int>> unlocks;
    for (std::size_t p = 0; p < book.diaryPages.size() && p < kMaxPages; ++p) {
        const qm::Page& page = book.diaryPages[p];
        for (std::size_t i = 0; i < page.main_list.size(); ++i) {
            if (!page.main_list[i].name.empty()) qm::fuzz::writeStandInPicture(images / page.main_list[i].name);
            unlocks.emplace_back(page.name, static_cast<int>(i));
        }
    }
    unlocks.emplace_back("no such page", 0);
    unlocks.emplace_back("poem", 1);

    // Unlocked in the file's order, then leafed through after each unlock.
    book.OnIconClick();
    int iconFrame = 0;
    std::int64_t iconTime = 0;
    std::size_t click = 0;
    for (const auto& [name, index] : unlocks) {
        book.Unlock(name, index);
        if (!validEntries(book)) __builtin_trap();
        for (int step = 0; step < 3; ++step, ++click) {
            const Point at = kClicks[click % kClicks.size()];
            frame.mouseX = at.x, frame.mouseY = at.y;
            frame.mouseHit = 1;
            if (!book.isOpened()) book.OnIconClick();
            book.IconUpdate(iconFrame, iconTime, 10);
            world.graphics.calls.clear();
            book.Update();
            if (!validEntries(book)) __builtin_trap();
            world.clock.advance(40);
        }
    }
    // A new game: the catalogue read again, nothing unlocked.
    book.Reset();
    book.Update();
    return 0;
}
