#include "scene/base_object.h"

#include <cmath>

#include "core/text.h"
#include "scene/scene_services.h"

namespace qm {

float BaseObject::blink(float step, float divisor) {
    counter += step;
    return static_cast<float>(std::sin(counter * 3.14159265358979 / 180.0)) / divisor;
}

void BaseObject::InitClass(SceneServices& env) {
    customClass = env.CreateCustomClass ? env.CreateCustomClass(class_) : nullptr;
    if (!customClass) return;
    customClass->parentName = name;
    customClass->parent = this;
    customClass->speed = speed;
    customClass->target = target;
    customClass->rSpeed = rotSpeed;
    const auto hash = dynamicFields.find('#');
    if (hash == std::string::npos || dynamicFields.find('#', hash + 1) != std::string::npos) return;
    for (const auto& token : split(std::string_view(dynamicFields).substr(hash + 1), ' ')) {
        if (token.empty()) continue;
        if (startsWith(token, "name:")) customClass->name = token.substr(5);
        else customClass->extraFields.push_back(token);
    }
}

void BaseObject::updateClass() {
    if (!customClass) return;
    if (customClass->first_call) {
        customClass->first_call = 0;
        customClass->OnLevelLoaded();
    } else {
        customClass->Update();
    }
}

void BaseObject::releaseForUnload() {
    if (customClass) {
        customClass->OnLevelEnded();
        customClass->parent = nullptr;
        customClass->extraFields.clear();
        customClass.reset();
    }
    if (effect) {
        effect->destroy();
        effect.reset();
    }
    parent = nullptr;
    children.clear();
}

} // namespace qm
