// The hotspot layer as the scene pass draws it over the sprites (only while
// the scene is fully shown): the hotspot pass, or what a case that drives the
// pass alone gives in its place.
#pragma once

namespace qm {

class HotspotLayer {
public:
    virtual ~HotspotLayer() = default;
    virtual void RenderSceneObjects() = 0;
};

}  // namespace qm
