/*
 * Keeps a sprite's sheet image in step with the resource store and advances a frame index from
 * elapsed time. The constructor loads the image if its atlas is active and registers looping
 * animations of several frames. updateAll then steps the registered ones, and loadGraphics and
 * unloadGraphics use the same key for the store.
 */
#include "engine/data/Animation.h"

#include "engine/run/RunValues.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/GameModel.h"
#include "runtime/IntList.h"
#include "runtime/IntMap.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

// The list holds counted references, so a registered animation stays alive until it is taken out.
std::vector<Ref<Animation>> Animation::allAnimations;

// The pointer is taken from the member after s has moved into it, so def.shape refers to a shape
// this object owns.
AnimationShape::AnimationShape(const FixtureDef& d, ShapeData s) : def(d), shape(std::move(s)) {
    def.shape = shape.isBox2DShape() ? shape.shape() : nullptr;
}

// An index past the last piece gives the same settings with a null shape.
FixtureDef AnimationShape::fixture(std::size_t piece) const {
    FixtureDef out = def;
    std::vector<const b2Shape*> all = shape.isBox2DShape() ? shape.shapes() : std::vector<const b2Shape*>{};
    out.shape = piece < all.size() ? all[piece] : nullptr;
    return out;
}

Animation::Animation(std::int32_t animID, std::string animName, std::int32_t parentID,
                     std::map<std::int32_t, Ref<Hitbox>> simpleShapes,
                     std::map<std::int32_t, Ref<AnimationShape>> physicsShapes, bool looping, bool sync,
                     std::int32_t imgWidth, std::int32_t imgHeight, double originX, double originY,
                     std::vector<std::int32_t> durations, std::int32_t frameCount, std::int32_t framesAcross,
                     std::int32_t framesDown, std::int32_t atlasID)
    : animID(animID),
      animName(std::move(animName)),
      parentID(parentID),
      simpleShapes(std::move(simpleShapes)),
      physicsShapes(std::move(physicsShapes)),
      looping(looping),
      sync(sync),
      durations(std::move(durations)),
      imgWidth(imgWidth),
      imgHeight(imgHeight),
      frameCount(frameCount),
      framesAcross(framesAcross > 0 ? framesAcross : 1),
      framesDown(framesDown > 0 ? framesDown : 1),
      originX(originX),
      originY(originY) {
    GameModel* model = GameModel::get();
    auto it = model->atlases.find(atlasID);
    // With an inactive or unknown atlas, imgData stays null until loadGraphics is called. Called
    // from a constructor, this runs Animation's own version even for a derived class.
    if (it != model->atlases.end() && it->second && it->second->active) loadGraphics();
    if (this->frameCount > 1 && this->looping) allAnimations.push_back(Ref<Animation>(this));
}

void Animation::loadGraphics() {
    imgData = ResourceStore::get().getGraphicAsset(key(), "assets/graphics/" + RunValues::IMG_BASE + "/sprite-" +
                                                      std::to_string(parentID) + "-" + std::to_string(animID) + ".png");
}

void Animation::unloadGraphics() {
    // The placeholder measures framesAcross by framesDown, so dividing it by the grid still gives
    // frames of one by one.
    imgData = make<platform::BitmapData>(framesAcross, framesDown, true);
    if (ResourceStore* store = ResourceStore::current()) store->removeGraphicAsset(key());
}

void Animation::update(double elapsed) {
    sharedTimer += elapsed;
    if (frameCount <= 1) return;
    // An index without a duration counts as 0, so the frame ends as soon as the timer is above
    // zero.
    const double d = sharedFrameIndex >= 0 && static_cast<std::size_t>(sharedFrameIndex) < durations.size()
                         ? durations[static_cast<std::size_t>(sharedFrameIndex)]
                         : 0;
    // One call advances one frame at most and carries the rest over. With durations 100 and 50, a
    // timer of 90 plus 70 gives 160, leaving 60 on frame 1; the next call moves on again, since 60
    // exceeds 50. A timer equal to the duration waits.
    if (sharedTimer > d) {
        sharedTimer -= d;
        ++sharedFrameIndex;
        if (sharedFrameIndex >= frameCount) sharedFrameIndex = looping ? 0 : frameCount - 1;
    }
}

void Animation::updateAll(double elapsed) {
    // An update must not create a looping animation, since growing the vector would invalidate
    // this loop.
    for (const Ref<Animation>& a : allAnimations) a->update(elapsed);
}

}  // namespace quarvel
