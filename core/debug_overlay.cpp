/*
 * Draws a panel of frame, player and resolution values and, on request, a second one listing
 * sprites that are hidden, disabled or without a picture. DrawDebugOverlay saves the graphics
 * state first, sets its own blend, scale and rotation, and puts the saved ones back at the end, so
 * that drawing after it is not shifted or scaled by the overlay.
 */
#include "core/debug_overlay.h"

#include <sstream>

namespace qm {

std::string debugNumber(float value) {
    std::ostringstream out;
    // Six significant digits in the stream's default form: 0.5 stays 0.5, while 1234567 becomes
    // 1.23457e+06.
    out.precision(6);
    out << value;
    return out.str();
}

void DrawDebugOverlay(Graphics& g, const FontRef& font16, const DebugOverlayValues& v, int showNames,
                      const std::vector<DebugSpriteRow>& sprites) {
    const DrawState saved = g.state();
    g.setBlend(BlendMode::Alpha);
    g.setScale(1, 1);
    g.setRotation(0);
    if (font16) g.setFont(font16);

    g.setColour(23, 23, 23);
    g.setAlpha(0.83f);
    g.drawRect(0, 0, 300, 195, true);
    g.setColour(255, 255, 255);
    g.setAlpha(1.0f);
    g.drawText("FPS : " + std::to_string(v.fps), 10, 10);
    g.drawText("curPlayer : " + v.curPlayer, 10, 30);
    g.drawText("Desktop Resolution : " + std::to_string(v.desktopWidth) + " " + std::to_string(v.desktopHeight), 10,
               50);
    g.drawText("Game Resolution : " + std::to_string(v.backBufferWidth) + " " + std::to_string(v.backBufferHeight), 10,
               70);
    g.drawText("DRAW_SCENE: " + std::to_string(v.DRAW_SCENE), 10, 90);
    g.drawText("Global Alpha: " + debugNumber(v.globalAlpha), 10, 110);
    g.drawText("toStartGame: " + std::to_string(v.toStartGame), 10, 130);
    g.drawText("Virtual Resolution >> " + debugNumber(v.virtualWidth) + " " + debugNumber(v.virtualHeight), 10, 155);
    g.drawText("F5 : read the scene again from disk", 10, 175);

    if (showNames == 1) {
        g.setColour(23, 23, 23);
        g.setAlpha(0.43f);
        // The height allows 20 units for every sprite plus 100, so 300 for ten sprites, and the
        // rows fit even if all of them are listed.
        g.drawRect(600, 10, 600, static_cast<float>(sprites.size()) * 20 + 100, true);
        g.setColour(255, 255, 255);
        g.setAlpha(1.0f);
        g.drawText("Total GameObjects : " + std::to_string(sprites.size()), 610, 30);
        float y = 60;
        for (const auto& s : sprites) {
            if (s.enabled == 0 || s.visible == 0) {
                g.drawText("Sprite : " + s.imageMapName, 610, y);
                g.drawText("- Enabled=" + std::to_string(s.enabled), 840, y);
                g.drawText("- Visible=" + std::to_string(s.visible), 950, y);
                y += 20;
            } else if (!s.hasImage) {
                g.drawText("Sprite : " + s.imageMapName + "= Null", 610, y);
                y += 20;
            }
        }
    }
    // Colour is the exception: it is left white, not set back to the caller's.
    g.setColour(255, 255, 255);
    g.setAlpha(saved.alpha);
    g.setBlend(saved.blend);
    g.setScale(saved.scaleX, saved.scaleY);
    g.setRotation(saved.rotation);
    // If no font was set before, font16 stays current.
    if (saved.font) g.setFont(saved.font);
}

}  // namespace qm
