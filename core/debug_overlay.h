// The developers' on-screen overlay: frame rate, player, resolutions, the
// scene-fade state and, with ShowNames, the scene sprites that are hidden,
// disabled or missing their picture.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics.h"

namespace qm {

struct DebugSpriteRow {
    std::string imageMapName;
    int enabled = 1;
    int visible = 1;
    bool hasImage = true;
};

struct DebugOverlayValues {
    int fps = 0;  // frames of the last closed second
    std::string curPlayer;
    int desktopWidth = 0, desktopHeight = 0;
    int backBufferWidth = 0, backBufferHeight = 0;
    int DRAW_SCENE = 1;
    float globalAlpha = 1.0f;
    int toStartGame = 0;
    float virtualWidth = 1200, virtualHeight = 750;
};

// Draws the overlay in drawing space with font16 (may be null: panels only).
// With showNames = 1 the sprite list is added; sprites are all sprites of
// the scene in drawing order.
void DrawDebugOverlay(Graphics& g, const FontRef& font16, const DebugOverlayValues& values, int showNames,
                      const std::vector<DebugSpriteRow>& sprites);

// How the overlay writes a decimal ("1", "0.5").
std::string debugNumber(float value);

}  // namespace qm
