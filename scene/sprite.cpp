/*
 * Gives a sprite its image and saved state, then moves, animates and lights it frame by frame.
 * Init loads the image and then applies what the progress holds for the sprite's class. Update
 * runs moveTick and animate, each behind its own timer, so a high frame rate does not speed them
 * up; update_LO_Class and LastUpdate time the flicker and the sparkle the same way. The step
 * methods only pass on to the object in frameSteps_, and do nothing while none is set.
 */
#include "scene/sprite.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "behaviours/behaviour_driver.h"
#include "base/player_options.h"
#include "base/log.h"
#include "base/text.h"
#include "events/event_manager.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "scene/asset_paths.h"
#include "scene/progress_queries.h"
#include "scene/scene_lists.h"
#include "scene/scene_services.h"

namespace qm {

namespace {

constexpr std::int64_t kMoveTick = 32;  // ms between movement ticks
constexpr float kStepFactor = 60.0f;    // a tick moves 60 x speed
constexpr std::int64_t kSparkleFrame = 64;
constexpr std::int64_t kFlickerTick = 50;

std::vector<std::string> blankTokens(std::string_view text) {
    std::vector<std::string> out;
    for (auto& t : split(text, ' '))
        if (!t.empty()) out.push_back(std::move(t));
    return out;
}

// Decimal text without trailing zeros ("600", "12.5").
std::string numberText(float v) {
    std::ostringstream out;
    out.precision(9);
    out << v;
    return out.str();
}

}  // namespace

Sprite::Sprite() = default;

float Sprite::GetScaleX() const { return image && image->cellWidth > 0 ? size.x / image->cellWidth : 0.0f; }
float Sprite::GetScaleY() const { return image && image->cellHeight > 0 ? size.y / image->cellHeight : 0.0f; }

// Clearing stop lets a sequence that ran to its end play again. The shown frame stays until
// animate next finds its interval over.
void Sprite::PlayAnim(const std::string& sequence) {
    imageMap.currAnim = sequence;
    curIndex = 0;
    imageMap.stop = 0;
}

void Sprite::beforeDrawing() {
    if (frameSteps_) frameSteps_->beforeDrawing(*this);
}
void Sprite::moveAndAnimate() {
    if (frameSteps_) frameSteps_->moveAndAnimate(*this);
}
MouseContact Sprite::testMouse() { return frameSteps_ ? frameSteps_->testMouse(*this) : MouseContact::None; }
void Sprite::clickedWithoutBehaviour() {
    if (frameSteps_) frameSteps_->clickedWithoutBehaviour(*this);
}
void Sprite::drawSelf() {
    if (frameSteps_) frameSteps_->drawSelf(*this);
}
void Sprite::afterDraw() {
    if (frameSteps_) frameSteps_->afterDraw(*this);
}

void Sprite::Init(SceneServices& env) {
    if (class_ == "RO_Class" || class_ == "NEvent") NameEvents = 1;

    if (imageMapName == "Null") {
        enabled = 0;
        env.base.log.console("Error -  Sprite has to have link to valid image file");
        env.base.log.line("#######  Worning - Sprite has to have link to valid image file !");
    } else {
        const std::string path = imagePath(env.gameDir, imageMap.imageName);
        // Dropped first, so a name refused by isSafeDataName leaves the sprite without an image
        // instead of with the earlier one.
        image.reset();
        if (isSafeDataName(imageMap.imageName)) {
            if (imageMap.cellWidth > 0 && imageMap.cellHeight > 0)
                image = env.base.graphics.loadAnimImage(path, imageMap.cellWidth, imageMap.cellHeight, 0,
                                                        std::max(1, imageMap.frameCount));
            else image = env.base.graphics.loadImage(path);
        }
        if (!image) {
            env.base.log.line("#######  Warning ! - Can't load the image file: " + path);
            env.base.log.console("Error Sprite - " + path + " Wrong Image file !");
        } else {
            pivotPoint = {static_cast<std::int32_t>(size.x / 2), static_cast<std::int32_t>(size.y / 2)};
        }
    }

    // Runs even when no image was loaded. In the progress answers below, a negative number leaves
    // the sprite's present value standing.
    if (class_ == "IO_Class") {
        // "key;1" gives code "key" and receiver 1, which hides the sprite; with other than two or
        // three parts both keep their values.
        auto parts = split(dynamicFields, ';');
        if (parts.size() == 2 || parts.size() == 3) {
            code = parts[0];
            receiver = static_cast<std::int16_t>(toInt(parts[1]));
        }
        NameEvents = 1;
        if (receiver == 1) visible = 0;
        const int saved = env.progress.getIO_Item(name, code);
        if (saved >= 0) enabled = saved;
    } else if (class_ == "HO_Class") {
        NameEvents = 1;
        // The record counts the instances still to find (two horseshoes: 2).
        const int saved = env.progress.getHO_Item(name);
        if (saved >= 0) enabled = saved > 0 ? 1 : 0;
    } else if (class_ == "RO_Class") {
        const int saved = env.progress.getRO_Item(name);
        if (saved >= 0) visible = saved;
        if (auto pos = env.progress.getRO_Pos(name)) position = *pos;
    } else if (class_ == "LO_Class") {
        NameEvents = 1;
        // A random first direction (1 dims, 2 brightens) keeps lights from pulsing in step.
        LO_dir = env.base.random.range(1, 2);
    } else if (class_ == "ITEM_WIN") {
        visible = 0;
        env.lists.itemWindow = this;
    }
}

void Sprite::Update(SceneServices& env) {
    const bool moving = speed().x != 0 || speed().y != 0 || rotSpeed != 0 || autoRotation != 0;
    if (!imageMap.animated && !moving) return;
    // At most one tick per call, however much time has passed: a slow frame slows the movement but
    // does not make it jump.
    if (moving && env.base.clock.millis() - updateTime >= kMoveTick) {
        updateTime = env.base.clock.millis();
        moveTick(env);
    }
    if (imageMap.animated) animate(env);
}

void Sprite::moveTick(SceneServices& env) {
    if (parent) pivotPoint = parent->pivotPoint;
    else pivotPoint = {static_cast<std::int32_t>(size.x / 2), static_cast<std::int32_t>(size.y / 2)};

    rotation += autoRotation;
    if (rotSpeed != 0) {
        rotation += rotSpeed;
        // Wrapped before the target test: 358 at speed 5 becomes 363, then 3, and with target 5
        // the gap of 2 is under one step, so it snaps to 5 and stops.
        if (rotation < 0) rotation += 360;
        else if (rotation > 360) rotation -= 360;
        if (std::fabs(rotation - rotTarget) < std::fabs(rotSpeed)) {
            rotation = rotTarget;
            rotSpeed = 0;
        }
    }
    if (customClass) customClass->rSpeed = rotSpeed;

    // One speed and one target, the behaviour's when it shares them: what
    // OnTargetPos writes below is the next leg, not overwritten afterwards.
    Vec2& v = speed();
    const Vec2& to = target();
    if (useTarget == 1) {
        // Read before either axis changes, so the event below goes out once, on the tick where the
        // last speed becomes 0. At rest at 600, 12.5 with visible 1 it carries "updateRO:1,600
        // 12.5" after the name.
        const bool wasMoving = v.x != 0 || v.y != 0;
        // Speeds are magnitudes: the direction always comes from the target.
        const float sx = kStepFactor * std::fabs(v.x);
        // With speed 0.1 a step is 6: from 100 to target 110 the sprite goes to 106, then the
        // remaining 4 is less than a step, so it lands on 110 and its speed is cleared. Without
        // this it would swing around the target.
        if (std::fabs(position.x - to.x) < sx) {
            v.x = 0;
            position.x = to.x;
        }
        if (position.x > to.x) position.x -= sx;
        else if (position.x < to.x) position.x += sx;
        else v.x = 0;

        const float sy = kStepFactor * std::fabs(v.y);
        if (std::fabs(position.y - to.y) < sy) {
            v.y = 0;
            position.y = to.y;
        }
        bool yArrived = false;
        if (position.y > to.y) position.y -= sy;
        else if (position.y < to.y) position.y += sy;
        else {
            v.y = 0;
            yArrived = true;
        }
        // A repositionable object records where it came to rest, whichever
        // axis arrived last (a purely horizontal move must be saved too).
        if (wasMoving && v.x == 0 && v.y == 0 && class_ == "RO_Class")
            env.events.AddEvent(
                OBJECT_EVENT,
                name + ":updateRO:" + std::to_string(visible) + "," + numberText(to.x) + " " + numberText(to.y), 32);
        // Comes after the event above, because the behaviour may write the next leg through v and
        // to, and the event must carry the target just reached.
        if (yArrived) NotifyTargetReached(*this);
    } else {
        position.x += kStepFactor * v.x;
        position.y += kStepFactor * v.y;
    }

    if (effect) {
        if (effect->finished()) effect.reset();
        else effect->setPosition(position.x, position.y);
    }
}

std::vector<int> Sprite::currentFrameList() const {
    const auto all = blankTokens(imageMap.animSequence);
    std::vector<int> list;
    // fromFrame and toFrame are positions in animSequence, not frame numbers: 2 to 4 in "0 0 1 1
    // 2" gives 1 1 2. The range is cut to the list, and an unknown name gives an empty one.
    if (imageMap.multiSeqence) {
        const seqType* seq = imageMap.findSequence(imageMap.currAnim);
        if (!seq) return list;
        const int last = std::min<int>(seq->toFrame, static_cast<int>(all.size()) - 1);
        for (int i = std::max(0, seq->fromFrame); i <= last; ++i)
            list.push_back(toInt(all[static_cast<std::size_t>(i)]));
    } else {
        for (const auto& t : all) list.push_back(toInt(t));
    }
    return list;
}

void Sprite::animate(SceneServices& env) {
    ImageMapDatablock& m = imageMap;
    const seqType* seq = nullptr;
    int fps = m.animationTime;
    if (m.multiSeqence) {
        seq = m.findSequence(m.currAnim);
        if (!seq) return;  // a sequence name that does not exist: no animation
        fps = seq->fps;
    }
    // 25 fps gives 40 ms. 0 counts as 1 fps, and a negative rate counts by its size.
    const std::int64_t interval = 1000 / (fps == 0 ? 1 : std::abs(fps));
    const std::int64_t now = env.base.clock.millis();
    if (now - lastTime <= interval) return;
    lastTime = now;

    if (seq) {
        m.animationCycle = seq->animationCycle;
        m.animationPingPong = seq->animationPingPong;
        m.animationReverse = seq->animationReverse;
        m.animationTime = seq->fps;
    }
    const std::vector<int> list = currentFrameList();
    const int n = static_cast<int>(list.size());
    if (n == 0 || m.stop == 1) return;

    curIndex += m.it;
    // Happens once, latched by setRevers: jump to the last entry and count down from there.
    if (m.animationReverse == 1 && m.setRevers == 0) {
        curIndex = n - 1;
        m.it = -1;
        m.setRevers = 1;
    }
    if (n == 1) {
        curIndex = 0;  // a one-frame list has nowhere to go
    } else if (m.animationPingPong == 1) {
        // The end entries are not doubled: with four, index 4 turns back to 2 and -1 turns to 1,
        // giving 0 1 2 3 2 1 0. The one-entry case is caught above because n - 2 would be -1.
        if (curIndex >= n) {
            m.it = -1;
            curIndex = n - 2;
        } else if (curIndex < 0) {
            curIndex = 1;
            m.it = 1;
        }
    } else if (m.animationCycle == 1) {
        if (curIndex >= n) curIndex = 0;
        else if (curIndex < 0) curIndex = n - 1;
    } else {
        // Neither loop nor ping-pong: hold the end entry. stop then keeps animate from advancing
        // until it is cleared, as PlayAnim does.
        if (curIndex >= n) {
            curIndex = n - 1;
            m.stop = 1;
        } else if (curIndex < 0) {
            curIndex = 0;
            m.stop = 1;
        }
    }
    curIndex = std::clamp(curIndex, 0, n - 1);
    frame = list[static_cast<std::size_t>(curIndex)];
}

void Sprite::LastUpdate(SceneServices& env) {
    if (class_ != "IO_Class" || !env.base.options.Sparkle) return;
    const std::int64_t now = env.base.clock.millis();
    if (!sparkleStarted_) {
        sparkleStarted_ = true;
        T2 = now + env.base.random.range(2000, 5000);
    }
    if (sparkleActive) {
        if (now - t1 > kSparkleFrame) {
            t1 = now;
            if (++sparkleCnt >= sparkleFrms) {
                sparkleCnt = 0;
                sparkleActive = 0;
            }
        }
    } else if (now > T2) {
        // The next start is counted from this start, not from the end of the run.
        T2 = now + env.base.random.range(3000, 7000);
        sparkleActive = 1;
        t1 = now;
    }
    const ImageRef& marker = sparkleActive ? env.spriteMarker.get() : nullptr;
    if (marker) {
        Graphics& g = env.base.graphics;
        // Drawing the marker changes shared state, so colour, alpha, scale and rotation are put
        // back for whatever is drawn next.
        const DrawState saved = g.state();
        g.setColour(255, 255, 255);
        g.setAlpha(1.0f);
        g.setScale(1, 1);
        g.setRotation(0);
        Graphics::setHandle(*marker, 0, 0);
        g.drawImage(*marker, position.x - 32, position.y - 32, sparkleCnt);
        g.setColour(saved.colour.r, saved.colour.g, saved.colour.b);
        g.setAlpha(saved.alpha);
        g.setScale(saved.scaleX, saved.scaleY);
        g.setRotation(saved.rotation);
    }
}

// Moves alpha one random step in the current direction and returns it; between ticks, and for an
// unknown kind, alpha comes back unchanged. The caller must store the result and pass it in again.
float Sprite::update_LO_Class(SceneServices& env, float alpha, const std::string& type) {
    const std::string& kind = type.empty() ? dynamicFields : type;
    const std::int64_t now = env.base.clock.millis();
    if (now - LO_t1 <= kFlickerTick) return alpha;
    LO_t1 = now;
    Random& rnd = env.base.random;
    if (kind == "Candle") {
        LO_min = rnd.range(1, 4) * 0.1f;
        LO_max = rnd.range(4, 6) * 0.1f;
        LO_it = rnd.range(2, 20) * 0.01f;
    } else if (kind == "Fireplace") {
        LO_min = rnd.range(2, 7) * 0.1f;
        LO_max = rnd.range(5, 9) * 0.1f;
        LO_it = rnd.range(2, 20) * 0.01f;
    } else if (kind == "Old Light") {
        LO_min = rnd.range(7, 10) * 0.1f;
        LO_max = 1.0f;
        LO_it = rnd.range(8, 10) * 0.01f;
        if (now > LO_t2) {
            // The light goes out at intervals of 5 to 10 seconds. The returned 0 becomes the
            // stored alpha, so it climbs back by 0.08 to 0.10 a tick rather than at once.
            LO_t2 = now + rnd.range(5000, 10000);
            if (env.PlaySound) env.PlaySound("spark" + std::to_string(rnd.range(1, 3)), 1.0f);
            return 0.0f;
        }
    } else if (kind == "Window Light") {
        LO_min = rnd.range(1, 2) * 0.1f;
        LO_max = 0.4f;
        LO_it = rnd.range(2, 10) * 0.001f;
    } else {
        return alpha;
    }
    // Only the limit in the current direction is tested, and after the step, so alpha may pass it
    // before turning: 0.32 less 0.1 is 0.22, under a minimum of 0.3, and the next tick brightens.
    if (LO_dir == 1) {
        alpha -= LO_it;
        if (alpha < LO_min) LO_dir = 2;
    } else {
        alpha += LO_it;
        if (alpha > LO_max) LO_dir = 1;
    }
    return alpha;
}

}  // namespace qm
