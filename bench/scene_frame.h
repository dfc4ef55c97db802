// What the level and frame pairs share: a demo level loaded by the game's
// level loader, the content of one busy frame of it, drawn through the
// drawing layer (ours) or with SDL's renderer directly (the baseline).
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/frame_state.h"
#include "base/log.h"
#include "base/player_options.h"
#include "events/event_manager.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/video.h"
#include "scene/level_data.h"
#include "scene/progress_queries.h"
#include "scene/scene_lists.h"
#include "scene/scene_services.h"
#include "scene/scene_vars.h"

namespace qm::bench {

inline constexpr const char* kBusiestLevel = "H0";  // the busiest demo scene
inline constexpr int kFrameWidth = 1200, kFrameHeight = 750;

// The level loader's context on a video backend, as the game builds it
// (without behaviours and hooks, which are not the loader's).
struct LevelContext {
    Log log;
    std::unique_ptr<VideoBackend> video;
    VirtualClock clock;
    Random random{1};
    FrameState frame;
    PlayerOptions options;
    SceneLists lists;
    std::unique_ptr<EventManager> events;
    NoProgress progress;  // a first visit: nothing found, nothing finished
    MapSceneVariables vars;
    std::unique_ptr<SceneServices> env;
    std::unique_ptr<LevelData> levels;

    // makeVideo makes the backend (on this context's quiet log), which is then
    // opened at the frame's size. A backend that cannot start (no display)
    // leaves the context unusable: see usable().
    using VideoMaker = std::function<std::unique_ptr<VideoBackend>(Log&)>;
    LevelContext(const VideoMaker& makeVideo, const std::filesystem::path& gameDir);
    bool usable() const { return levels != nullptr; }
    void load(const std::string& name);
    // As load, with no decoded picture kept from before.
    void loadFirstVisit(const std::string& name);
};

// The frame's content: where each sprite goes, and the particles and leaves.
struct FrameContent {
    struct Placed {
        ImageRef image;
        float x, y, scaleX, scaleY, rotation;
    };
    std::vector<Placed> sprites;
    ImageRef particleImage, leafImage;
    std::vector<BatchQuad> particles;
    std::vector<Placed> leaves;
};

// Every visible sprite of the loaded level, 40 leaves and 5,000 particles.
FrameContent frameOf(LevelContext& ctx);

// Ours: the frame through the drawing layer, then presented.
void drawFrame(Graphics& g, const FrameContent& c);

// The baseline: the same pictures as SDL textures on the given renderer,
// copied at the same places, the particles as one geometry call.
class BareFrame {
public:
    BareFrame(SDL_Renderer* renderer, const FrameContent& c);
    ~BareFrame();
    BareFrame(const BareFrame&) = delete;
    BareFrame& operator=(const BareFrame&) = delete;
    void draw();

private:
    struct Copy {
        SDL_Texture* texture;
        SDL_Rect src;
        SDL_FRect dst;
        double angle;
        SDL_RendererFlip flip;
    };
    SDL_Texture* texture(const Image& img);
    void add(const FrameContent::Placed& p, int frame);

    SDL_Renderer* renderer_;
    std::vector<Copy> copies_;
    std::vector<SDL_Texture*> textures_;
    SDL_Texture* particles_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace qm::bench
