/*
 * Sets up a fade through a colour. A LayerColor of that colour sits over both scenes, and its
 * action fades the layer in, swaps which scene is visible, fades it out and finishes the
 * transition.
 */
#include "tessera/2d/TransitionFade.h"

#include "tessera/2d/CallFunc.h"
#include "tessera/2d/FadeIn.h"
#include "tessera/2d/FadeOut.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/Sequence.h"

namespace tessera {

namespace {
// 0xFADEFADE as a signed tag.
constexpr int kSceneFade = static_cast<int>(0xFADEFADEu);
// Over both scenes, which the transition draws as its own content.
constexpr int kFadeLayerZOrder = 2;
}  // namespace

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    return autoreleaseIfInitialised(transition, transition->initWithDuration(duration, scene, color));
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) {
        return false;
    }
    // Alpha starts at 0, so the layer begins clear and FadeIn takes it to opaque.
    _color = Color4B(color.r, color.g, color.b, 0);
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();

    LayerColor* layer = LayerColor::create(_color);
    // The incoming scene stays hidden until the midpoint, when hideOutShowIn shows it behind the
    // opaque layer.
    _inScene->setVisible(false);
    addChild(layer, kFadeLayerZOrder, kSceneFade);

    const float halfDuration = _duration / 2.0f;
    // Each half of the duration is one fade, with the scene swap between them and finish after the
    // second.
    layer->runAction(
        Sequence::create(FadeIn::create(halfDuration), CallFunc::create([this] { hideOutShowIn(); }),
                         FadeOut::create(halfDuration), CallFunc::create([this] { finish(); }), nullptr));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    // The colour layer is removed by its tag.
    removeChildByTag(kSceneFade, false);
}

}  // namespace tessera
