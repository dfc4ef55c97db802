// The baseline of the window frame pair: a bare SDL loop that opens the
// window the game opens (full screen at the desktop's size), decodes the
// pictures of one level file with libpng/libjpeg and draws its visible
// sprites, back to front, at their places and sizes on the 1200 x 750
// canvas stretched over the output, paced at the game's 30 frames a
// second. Written plainly: each picture one texture, opaque pictures copied
// without blending, nothing drawn that is not visible. It prints the
// frames, the pixels its copies covered a frame and its processor time a
// frame, measured after a second of warming up.
//
//   qm_bare_frame GAME_DIR LEVEL SECONDS
#include <SDL.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "bare_decode.h"

namespace {

// One sprite as the level file gives it. x and y are the centre on the 1200 x 750 canvas; the
// defaults stand for fields the file leaves out, so a sprite without a colour has alpha 1.
struct SpriteRow {
    std::string image;
    float x = 0, y = 0, w = 0, h = 0, alpha = 1;
    int layer = 0, frame = 0, cellW = 0, cellH = 0;
    bool visible = false;
};

// Looks at direct children only and takes the first match. A missing element gives an empty
// string, which atoi turns into 0 and sscanf leaves unparsed.
std::string childText(xmlNode* parent, const char* name) {
    for (xmlNode* n = parent->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0) {
            xmlChar* text = xmlNodeGetContent(n);
            std::string out = text ? reinterpret_cast<const char*>(text) : "";
            xmlFree(text);
            return out;
        }
    return {};
}

// Reads the Sprite elements directly under the root, hidden ones included; main skips those. The
// sort is stable, so sprites of one layer keep their file order and overlap the same way on each
// run.
std::vector<SpriteRow> spritesOf(const std::string& file) {
    std::vector<SpriteRow> rows;
    xmlDoc* doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
    if (!doc) return rows;
    for (xmlNode* n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(n->name), "Sprite") != 0) continue;
        SpriteRow r;
        r.image = childText(n, "imageName");
        std::sscanf(childText(n, "position").c_str(), "%f %f", &r.x, &r.y);
        std::sscanf(childText(n, "size").c_str(), "%f %f", &r.w, &r.h);
        // The colour parts are parsed only to reach the fourth number, the alpha.
        float red, green, blue;
        std::sscanf(childText(n, "blendColor").c_str(), "%f %f %f %f", &red, &green, &blue, &r.alpha);
        r.layer = std::atoi(childText(n, "layer").c_str());
        r.frame = std::atoi(childText(n, "frame").c_str());
        r.cellW = std::atoi(childText(n, "cellWidth").c_str());
        r.cellH = std::atoi(childText(n, "cellHeight").c_str());
        // The two flags treat absence differently: without a visible element the sprite is hidden,
        // without an enabled element it still counts as enabled.
        r.visible = childText(n, "visible") == "1" && childText(n, "enabled") != "0";
        rows.push_back(r);
    }
    xmlFreeDoc(doc);
    // Back to front: the larger layer first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SpriteRow& a, const SpriteRow& b) { return a.layer > b.layer; });
    return rows;
}

// One prepared draw, so the frame loop does no parsing or decoding. src is in texture pixels and
// dst in canvas units; the texture belongs to the map in main.
struct Copy {
    SDL_Texture* texture;
    SDL_Rect src;
    SDL_FRect dst;
    Uint8 alpha;
    double pixels;  // of the output
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s GAME_DIR LEVEL SECONDS\n", argv[0]);
        return 2;
    }
    const std::string game = argv[1];
    const double seconds = std::atof(argv[3]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, desktop.w, desktop.h, SDL_WINDOW_FULLSCREEN);
    // SDL reads both hints while creating the renderer, so they come first. With vsync off, the
    // delay at the end of the loop sets the pace.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) return 1;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    // Stretches canvas units to the output, each axis on its own: a 1920 x 1080 output gives 1.6
    // and 1.44.
    const float sx = static_cast<float>(outW) / 1200, sy = static_cast<float>(outH) / 750;
    SDL_RenderSetScale(renderer, sx, sy);

    std::map<std::string, SDL_Texture*> textures;
    std::vector<Copy> copies;
    qm::bench::BarePicture picture;
    for (const SpriteRow& s : spritesOf(game + "/data/levels/" + argv[2] + ".mfl")) {
        if (!s.visible || s.alpha <= 0 || s.image.empty()) continue;
        // A reference into the map, so the texture made below is stored for later sprites with the
        // same picture. After a failed decode the slot stays null, and the next such sprite tries
        // again.
        SDL_Texture*& t = textures[s.image];
        int width = 0, height = 0;
        if (!t) {
            if (!qm::bench::bareDecodePicture(game + "/data/images/" + s.image, picture)) continue;
            t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width,
                                  picture.height);
            if (!t) continue;
            SDL_UpdateTexture(t, nullptr, picture.rgba.data(), picture.width * 4);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            bool opaque = true;
            for (std::size_t i = 3; i < picture.rgba.size() && opaque; i += 4) opaque = picture.rgba[i] == 255;
            SDL_SetTextureBlendMode(t, opaque && s.alpha >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        SDL_QueryTexture(t, nullptr, nullptr, &width, &height);
        // A cell size of 0 means the whole picture. Otherwise frames run left to right, then down:
        // with 64 x 64 cells in a picture 256 wide, across is 4 and frame 5 starts at (64, 64).
        const int cellW = s.cellW > 0 ? s.cellW : width, cellH = s.cellH > 0 ? s.cellH : height;
        const int across = std::max(1, width / std::max(1, cellW));
        const SDL_Rect src{(s.frame % across) * cellW, (s.frame / across) * cellH, cellW, cellH};
        const SDL_FRect dst{s.x - s.w / 2, s.y - s.h / 2, s.w, s.h};
        // Clips only the pixel count to the canvas; dst itself stays whole. A 100 x 100 sprite
        // centred at (0, 375) keeps 50 x 100 units, or 11520 pixels at scales 1.6 and 1.44. One
        // wholly outside counts 0.
        const float l = std::max(dst.x, 0.0f), r = std::min(dst.x + dst.w, 1200.0f);
        const float top = std::max(dst.y, 0.0f), bottom = std::min(dst.y + dst.h, 750.0f);
        const double pixels = r > l && bottom > top ? static_cast<double>(r - l) * (bottom - top) * sx * sy : 0;
        // Alpha is capped at 1 so that the product fits a Uint8; adding 0.5 rounds, so 0.5 becomes
        // 128.
        copies.push_back({t, src, dst, static_cast<Uint8>(std::min(s.alpha, 1.0f) * 255 + 0.5f), pixels});
    }

    long long frames = 0;
    double pixels = 0;
    std::clock_t cpuStart = 0;
    const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    Uint64 measureFrom = 0;
    Uint32 nextFrame = SDL_GetTicks();
    for (;;) {
        const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
        if (elapsed >= 1 + seconds) break;
        // Runs once, on the first frame after the warm-up second, and drops what was counted until
        // then. The loop therefore lasts one second longer than SECONDS.
        if (elapsed >= 1 && measureFrom == 0) {
            measureFrom = SDL_GetPerformanceCounter();
            cpuStart = std::clock();
            frames = 0;
            pixels = 0;
        }
        SDL_Event event;
        // Empties the event queue and ignores its contents; only the elapsed time ends the loop.
        while (SDL_PollEvent(&event)) {}
        SDL_SetRenderDrawColor(renderer, 0, 0, 15, 255);
        SDL_RenderClear(renderer);
        for (const Copy& c : copies) {
            // The alpha belongs to the texture, which several sprites may share, so it is set
            // again before each copy.
            SDL_SetTextureAlphaMod(c.texture, c.alpha);
            SDL_RenderCopyF(renderer, c.texture, &c.src, &c.dst);
            pixels += c.pixels;
        }
        SDL_RenderPresent(renderer);
        ++frames;
        // The game's pace: 1000 / 30 ms a frame.
        nextFrame += 1000 / 30;
        const Uint32 now = SDL_GetTicks();
        // The signed difference stays right when the tick counter wraps. A late frame restarts the
        // schedule from now, so the loop doesn't rush the following frames to catch up.
        if (static_cast<Sint32>(nextFrame - now) > 0) SDL_Delay(nextFrame - now);
        else nextFrame = now;
    }
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wallMs =
        1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - measureFrom) / static_cast<double>(freq);
    std::printf("bare frames %lld in %.0f ms, %zu calls and %.0f pixels a frame (%.2f x the %d x %d output), "
                "processor %.2f ms a frame\n",
                frames, wallMs, copies.size(), frames ? pixels / frames : 0.0,
                frames ? pixels / frames / (static_cast<double>(outW) * outH) : 0.0, outW, outH,
                frames ? cpuMs / frames : 0.0);
    // Textures go before their renderer, since destroying the renderer frees its textures as well.
    for (auto& [name, t] : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
