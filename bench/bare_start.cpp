// The baseline of the start-up pair: a bare SDL program that makes the same
// 1200 x 750 output the game draws on (an off-screen surface with the
// software renderer for --headless, else a window), decodes the pictures of
// the main menu (the menu level's sprites and the GUI layouts' pictures) with
// libpng/libjpeg, makes their textures and presents one frame of them.
//
//   qm_bare_start GAME_DIR [--headless]
#include <SDL.h>
#include <libxml/parser.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bare_decode.h"

namespace {

// Every <imageName> text of an XML file.
void imageNames(xmlNode* node, std::vector<std::string>& out) {
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (std::strcmp(reinterpret_cast<const char*>(n->name), "imageName") == 0) {
            xmlChar* text = xmlNodeGetContent(n);
            if (text && *text) out.emplace_back(reinterpret_cast<const char*>(text));
            xmlFree(text);
        }
        imageNames(n->children, out);
    }
}

std::vector<std::string> picturesOf(const std::string& file, const std::string& folder) {
    std::vector<std::string> names, paths;
    if (xmlDoc* doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET)) {
        imageNames(xmlDocGetRootElement(doc), names);
        xmlFreeDoc(doc);
    }
    for (const auto& n : names) paths.push_back(folder + n);
    return paths;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s GAME_DIR [--headless]\n", argv[0]);
        return 2;
    }
    const std::string game = argv[1];
    const bool headless = argc > 2 && std::strcmp(argv[2], "--headless") == 0;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1200, 750, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
    } else {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1200, 750, 0);
        renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    }
    if (!renderer) return 1;
    std::vector<std::string> pictures = picturesOf(game + "/data/levels/meni.mfl", game + "/data/images/");
    for (const char* layout : {"gui", "options"})
        for (auto& p : picturesOf(game + "/data/gui/" + layout + ".mfg", game + "/data/gui/images/"))
            pictures.push_back(p);
    qm::bench::BarePicture picture;
    std::vector<SDL_Texture*> textures;
    for (const auto& path : pictures) {
        if (!qm::bench::bareDecodePicture(path, picture)) continue;
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width,
                                           picture.height);
        if (t) SDL_UpdateTexture(t, nullptr, picture.rgba.data(), picture.width * 4);
        textures.push_back(t);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (SDL_Texture* t : textures)
        if (t) SDL_RenderCopy(renderer, t, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    std::printf("%zu pictures\n", textures.size());
    for (SDL_Texture* t : textures)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
