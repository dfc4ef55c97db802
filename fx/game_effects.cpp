/*
 * Joins the falling leaves, the swaying branches and the particle engine behind one object.
 * enterScene sets up what the scene's table entry asks for and clearBranches takes it down again;
 * in between, DrawPhiscalParticle, StepParticles and RenderParticles advance and draw it. engine_
 * may be null: particle effects are then neither created nor drawn, while leaves and branches
 * still work. sceneEffects_ holds the effects a scene started itself, fading_ those on their way
 * out.
 */
#include "fx/game_effects.h"

#include "base/log.h"
#include "platform/clock.h"
#include "platform/graphics.h"

namespace qm {

GameEffects::GameEffects(Graphics& graphics, const Clock& clock, Random& random, Log& log,
                         const std::filesystem::path& gameDir, std::span<const SceneEffects> scenes)
      : leaves(clock, random),
        branches(clock, random, log, gameDir),
        graphics_(graphics),
        clock_(clock),
        random_(random),
        log_(log),
        gameDir_(gameDir),
        scenes_(scenes),
        engine_(ParticleEngine::Create(graphics, clock, random, log, gameDir)) {
    const std::filesystem::path dir = gameDir / "data" / "effects";
    leaves.setLeavesImage(PictureOnDemand(graphics, (dir / "leaves.png").string(), 100, 100, 0, 4));
    branches.setImages(PictureOnDemand(graphics, (dir / "leavesAnim.png").string(), 146, 111, 0, 10),
                       PictureOnDemand(graphics, (dir / "brunch.png").string()));
}

std::shared_ptr<AttachedEffect> GameEffects::CreateEffect(const std::string& name, float x, float y, float areaW,
                                                          float areaH, float amount) {
    if (!engine_) return nullptr;
    auto e = engine_->CreateParticle(name);
    if (!e) return nullptr;
    e->setPosition(x, y);
    e->SetAreaSize(areaW, areaH);
    e->SetAmount(amount);
    return e;
}

std::shared_ptr<AttachedEffect> GameEffects::CreateHoEffect(float x, float y, float size) {
    return engine_ ? engine_->CreateHoEffect(x, y, size) : nullptr;
}

// The cast leaves an effect that is not a tlEffect unchanged, here and in the setters below.
void GameEffects::setEffectAlpha(AttachedEffect& effect, float alpha) {
    if (auto* e = dynamic_cast<tlEffect*>(&effect)) e->SetEffectAlpha(alpha);
}

void GameEffects::setEffectZoom(AttachedEffect& effect, float zoom) {
    if (auto* e = dynamic_cast<tlEffect*>(&effect)) {
        e->SetSizex(zoom);
        e->SetSizey(zoom);
    }
}

void GameEffects::setEffectBlendMode(AttachedEffect& effect, BlendMode mode) {
    if (auto* e = dynamic_cast<tlEffect*>(&effect)) e->SetBlendMode(mode);
}

void GameEffects::setEffectAmount(AttachedEffect& effect, float amount) {
    if (auto* e = dynamic_cast<tlEffect*>(&effect)) e->SetAmount(amount);
}

void GameEffects::fadeOut(const std::shared_ptr<AttachedEffect>& effect, int ms) {
    auto e = std::dynamic_pointer_cast<tlEffect>(effect);
    // An effect that cannot be faded, or a time of zero or less, ends at once. Entries in fading_
    // thus have ms above zero, which stepFading divides by.
    if (!e || ms <= 0) {
        if (effect) effect->destroy();
        return;
    }
    e->SetAmount(0);
    // The fade starts from the present alpha, so nothing jumps: 0.8 over 500 ms is down to 0.4
    // after 250 ms.
    fading_.push_back({e, clock_.millis(), ms, e->effectAlpha()});
}

void GameEffects::stepFading() {
    const std::int64_t now = clock_.millis();
    std::erase_if(fading_, [now](const Fading& f) {
        const float t = static_cast<float>(now - f.start) / static_cast<float>(f.ms);
        if (t >= 1 || f.effect->finished()) {
            f.effect->destroy();
            return true;
        }
        f.effect->SetEffectAlpha(f.alpha * (1 - t));
        return false;
    });
}

// Ends only the effects in sceneEffects_; those that other callers got from CreateEffect go on.
void GameEffects::clearBranches() {
    branches.Clear();
    leaves.Clear();
    for (auto& e : sceneEffects_) e->destroy();
    sceneEffects_.clear();
}

void GameEffects::DestroyAllEffects() {
    if (engine_) engine_->DestroyAll();
    sceneEffects_.clear();
    fading_.clear();
}

// The effects go first, as they came from the engine being dropped. The scene's own effects are
// not started again here; enterScene does that.
void GameEffects::reloadLibrary() {
    DestroyAllEffects();
    engine_.reset();
    engine_ = ParticleEngine::Create(graphics_, clock_, random_, log_, gameDir_);
}

void GameEffects::enterScene(const std::string& scene) {
    // Comes before Load, which needs the scene's name to find the node file.
    branches.setScene(scene);
    const SceneEffects* s = findSceneEffects(scenes_, scene);
    if (!s) return;
    if (s->leaves) {
        const LeafSetup& l = s->leafSetup;
        leaves.addForce(Gravity::Create(l.gravity));
        leaves.addForce(leaves.CreateWind(l.windMaxSpeed, l.windMaxFreq, l.windTurb, l.windDir));
        for (const LeafLedge& d : l.ledges) leaves.addDeflector(Deflector::Create(d.x, d.y, d.w, d.h, d.cls));
        for (const LeafArea& a : l.spawnAreas) leaves.addSpwanArea(a.x, a.y, a.w, a.h);
        leaves.minSpwanWindSpeed(l.minWindSpeed);
        leaves.SetParticleSize(l.leafSize);
    }
    if (s->branch) branches.Load();
    for (const AmbientEffect& a : s->effects) {
        auto e = CreateEffect(std::string(a.request), a.x, a.y, a.w, a.h, a.amount);
        // A null from CreateEffect stays null through the cast, so an effect that could not be
        // made is skipped.
        if (auto live = std::dynamic_pointer_cast<tlEffect>(e)) sceneEffects_.push_back(live);
    }
}

// The leaves are stepped first, so the branches get the wind as it stands after that step. The
// branches are drawn after the leaves.
void GameEffects::DrawPhiscalParticle(Graphics& g, const BranchFrame& frame, InputState* input) {
    leaves.Update();
    leaves.Render(g);
    branches.Update(g, leaves.currentWind(), frame, input);
}

void GameEffects::RenderParticles(Graphics& g) {
    if (engine_) engine_->Render(g);
}

void GameEffects::StepParticles(float sceneAlpha) {
    // Fades are stepped first, so the engine's update already sees the lowered alpha.
    stepFading();
    if (engine_) engine_->Update(sceneAlpha);
}

}  // namespace qm
