// The actor's animations: one sheet animation per sprite animation, with its
// origin and collision shapes, and the switch between them.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/run/RunValues.h"
#include "engine/world/ActorHost.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/world/Actor.h"
#include "engine/data/Animation.h"
#include "engine/data/Sprite.h"
#include "engine/collision/Hitbox.h"
#include "engine/collision/Masklist.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/geom/Rectangle.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

namespace {

// Exact test, with no tolerance: polygons need the same vertices in the same order, circles the
// same radius and centre. The same outline listed from another starting vertex counts as
// different, which only costs switchAnimation a rebuild. Two nulls match; a null and a shape
// don't.
bool sameShape(const b2Shape* a, const b2Shape* b) {
    if (!a || !b) return a == b;
    if (a->GetType() != b->GetType()) return false;
    if (a->GetType() == b2Shape::e_polygon) {
        auto* pa = static_cast<const b2PolygonShape*>(a);
        auto* pb = static_cast<const b2PolygonShape*>(b);
        if (pa->m_count != pb->m_count) return false;
        for (std::int32_t i = 0; i < pa->m_count; ++i)
            if (pa->m_vertices[i].x != pb->m_vertices[i].x || pa->m_vertices[i].y != pb->m_vertices[i].y) return false;
        return true;
    }
    if (a->GetType() == b2Shape::e_circle) {
        auto* ca = static_cast<const b2CircleShape*>(a);
        auto* cb = static_cast<const b2CircleShape*>(b);
        return ca->m_radius == cb->m_radius && ca->m_p.x == cb->m_p.x && ca->m_p.y == cb->m_p.y;
    }
    return true;
}

}  // namespace

// Files the animation's three parts under one name: collision shapes, image strip and origin,
// which switchAnimation later looks up by that name. With a null `shapes` neither shape map gets
// an entry. On a switch, mode 0 then drops the old fixtures and makes none, while mode 1 keeps the
// mask it had.
void Actor::addAnim(std::int32_t animID, const std::string& animName, const Ref<platform::BitmapData>& imgData,
                    std::int32_t frameCount, std::int32_t framesAcross, std::int32_t framesDown, double originX,
                    double originY, const std::vector<std::int32_t>& durations, bool looping,
                    const Ref<Animation>& shapes, const Ref<Animation>& model) {
    (void)animID;
    if (shapes) {
        if (physicsMode > 0) {
            std::vector<Ref<Mask>> masks;
            if (physicsMode == 1) {
                for (auto& [id, hb] : shapes->simpleShapes) {
                    if (!hb) continue;
                    // The record's hitbox is cloned because assignTo ties a mask to one owner, and
                    // other actors may take their shapes from the same record.
                    Ref<Hitbox> c = hb->clone();
                    c->assignTo(this);
                    masks.push_back(c);
                }
            }
            // Only mode 1 fills the list; in mode 2 the mask list is stored empty.
            shapeMap[animName] = make<Masklist>(masks, this);
        } else {
            std::vector<Ref<AnimationShape>> list;
            for (auto& [id, s] : shapes->physicsShapes)
                if (s) list.push_back(s);
            fixtureMap[animName] = list;
        }
    }
    // Built when first asked for (see AnimationTable); no usable image: a blank placeholder.
    AnimationTable::Strip strip;
    if (imgData && imgData->width() > 0 && imgData->height() > 0) {
        // Counts below 1 become 1, so the divisions below can't divide by zero. A 256 by 128 image
        // with 4 across and 2 down gives frames of 64 by 64.
        const std::int32_t across = framesAcross < 1 ? 1 : framesAcross;
        const std::int32_t down = framesDown < 1 ? 1 : framesDown;
        strip.image = imgData;
        strip.durations = durations;
        if (model && model->sync) strip.sync = model;
        strip.frameCount = frameCount;
        strip.framesAcross = across;
        strip.imageWidth = imgData->width();
        strip.imageHeight = imgData->height();
        strip.frameWidth = strip.imageWidth / across;
        strip.frameHeight = strip.imageHeight / down;
        strip.looping = looping;
    }
    animationMap.add(animName, std::move(strip));
    originMap[animName] = {originX, originY};
}

void Actor::addAnimation(const std::string& name, const Ref<SheetAnimation>& animation) {
    animationMap.set(name, animation);
}

// Falls back to the first animation of the sprite's map when the default id isn't in it. Without a
// sprite, or with no animations, the current one stays.
void Actor::switchToDefaultAnimation() {
    if (!sprite || sprite->animations.empty()) return;
    auto it = sprite->animations.find(sprite->defaultAnimation);
    Ref<Animation> rec = it != sprite->animations.end() ? it->second : sprite->animations.begin()->second;
    if (!rec) return;
    defaultAnim = rec->animName;
    switchAnimation(defaultAnim);
    // switchAnimation returns at once when this animation is already showing, so the rewind to the
    // first frame has to be done here.
    setCurrentFrame(0);
}

// Swaps the display child first, then the fixtures or mask, then the box and origin. Asking for
// the current name does nothing, not even a restart, and an unknown name leaves the current
// animation in place.
void Actor::switchAnimation(const std::string& name) {
    if (name == currAnimationName) return;
    auto found = animationMap.find(name);
    if (found == animationMap.end() || !found->second) return;
    Ref<SheetAnimation> anim = found->second;
    Ref<SheetAnimation> shown = runtime::cast<SheetAnimation>(currAnimation);
    if (shown) removeChild(shown);

    // Stays false only when both animations have exactly one shape and those agree in sensor flag,
    // group and geometry. The body then keeps its fixtures and live contacts. The test must run
    // before currAnimationName is overwritten, since that name finds the old shapes.
    bool differ = false;
    if (body && physicsMode == 0) {
        auto a = fixtureMap.find(currAnimationName), b = fixtureMap.find(name);
        differ = true;
        if (a != fixtureMap.end() && b != fixtureMap.end() && a->second.size() == b->second.size() &&
            a->second.size() == 1) {
            const AnimationShape* sa = a->second[0].get();
            const AnimationShape* sb = b->second[0].get();
            differ = !(sa && sb && sa->def.isSensor == sb->def.isSensor && sa->def.groupID == sb->def.groupID &&
                       sameShape(sa->def.shape, sb->def.shape));
        }
    }
    currAnimationName = name;
    currAnimation = anim;
    // The interface cast that currAnimationInterface() would make.
    castAnimation_ = currAnimation;
    castAnimationInterface_ = anim.get();
    // Must come before the bounds are read, as they are measured in the parent's space.
    addChild(anim);

    auto o = originMap.find(name);
    double originXpx = o != originMap.end() ? o->second.first : 0;
    double originYpx = o != originMap.end() ? o->second.second : 0;
    // width() and height() of one bounds.
    const platform::Rectangle box = anim->getBounds(anim->parent());
    double w = box.width / RunValues::SCALE, h = box.height / RunValues::SCALE;
    // Offset from the origin point to the image's centre. For a width of 64 and an origin x of 20
    // it is 32 - 20 = 12, so a vertex at x 0 lands 12 pixels along on the body.
    double ox = w * 0.5 - originXpx, oy = h * 0.5 - originYpx;

    ActorHost* host = ActorHost::current();
    PhysicsWorld* world = host ? host->state().world.get() : nullptr;
    if (body && differ && physicsMode == 0 && world) {
        // Every contact ends before the fixtures go.
        for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
            ContactListener::instance().EndContact(e->contact);
        }
        // Both maps hold raw pointers to contacts that Box2D frees along with the fixtures, so no
        // entry may outlive them.
        contacts.clear();
        regionContacts.clear();
        while (b2Fixture* f = body->GetFixtureList()) world->destroyFixture(body, f);
        auto list = fixtureMap.find(name);
        if (BodyData* bd = bodyData(body)) {
            bd->origin.Set(static_cast<float>(RunValues::toPhysicalUnits(-originXpx)),
                           static_cast<float>(RunValues::toPhysicalUnits(-originYpx)));
        }
        b2Vec2 shift(static_cast<float>(RunValues::toPhysicalUnits(ox)), static_cast<float>(RunValues::toPhysicalUnits(oy)));
        if (list != fixtureMap.end()) {
            for (const Ref<AnimationShape>& as : list->second) {
                if (!as) continue;
                // A shape without pieces still gets one pass, which uses its own definition.
                for (std::size_t piece = 0; piece < std::max<std::size_t>(as->pieceCount(), 1); ++piece) {
                    FixtureDef fd = as->pieceCount() ? as->fixture(piece) : as->def;
                    if (!fd.shape) continue;
                    // The largest double as friction means the body sets none; the fixture then
                    // keeps both its own friction and its own restitution.
                    if (bodyDef && bodyDef->friction < std::numeric_limits<double>::max()) {
                        fd.friction = static_cast<float>(bodyDef->friction);
                        fd.restitution = static_cast<float>(bodyDef->bounciness);
                    }
                    fd.owner = this;
                    // The shifted copy leaves the animation's stored shape untouched for the next
                    // switch. fd.shape points at these locals, so the fixture has to be created
                    // within this pass.
                    b2PolygonShape poly;
                    b2CircleShape circle;
                    if (fd.shape->GetType() == b2Shape::e_polygon) {
                        auto* src = static_cast<const b2PolygonShape*>(fd.shape);
                        b2Vec2 v[b2_maxPolygonVertices];
                        for (std::int32_t i = 0; i < src->m_count; ++i) v[i] = src->m_vertices[i] + shift;
                        // A piece whose shifted outline is refused is left out; the others are
                        // still made.
                        if (!limits::setPolygon(poly, v, src->m_count)) continue;
                        fd.shape = &poly;
                    } else if (fd.shape->GetType() == b2Shape::e_circle) {
                        auto* src = static_cast<const b2CircleShape*>(fd.shape);
                        circle.m_radius = src->m_radius;
                        circle.m_p = src->m_p + shift;
                        fd.shape = &circle;
                    }
                    world->createFixture(*body, fd);
                }
            }
        }
        // The new fixtures have their unscaled size, and scaleBody works from bodyScale, so the
        // recorded scale returns to 1.
        if (body->GetFixtureList() && bodyScale) bodyScale->x = bodyScale->y = 1;
        // Box2D recomputes a body's mass as fixtures come and go, so the type's mass data is
        // applied last.
        if (md) body->SetMassData(md.get());
    } else if (physicsMode == 1) {
        auto m = shapeMap.find(name);
        if (m != shapeMap.end()) {
            set_shape(m->second);
            // The base mask follows the current one, so collision queries don't go on using the
            // previous animation's shapes.
            HITBOX = _mask;
        }
    }
    cacheWidth = w;
    cacheHeight = h;
    boxChanged();
    if (body) {
        if (BodyData* bd = bodyData(body))
            bd->size.Set(static_cast<float>(RunValues::toPhysicalUnits(cacheWidth)),
                         static_cast<float>(RunValues::toPhysicalUnits(cacheHeight)));
    }
    // The cast drops any fraction: an origin of 12.5 is passed on as 12.
    setOriginPoint(static_cast<std::int32_t>(originXpx), static_cast<std::int32_t>(originYpx));
    updateMatrix = true;
    anim->reset();
}

bool Actor::isAnimationPlaying() {
    auto* a = currAnimationInterface();
    // With no animation shown the answer is true, whereas the frame getters below give 0.
    return a ? !a->isFinished() : true;
}

std::int32_t Actor::getCurrentFrame() {
    auto* a = currAnimationInterface();
    return a ? a->getCurrentFrame() : 0;
}

void Actor::setCurrentFrame(std::int32_t frame) {
    if (auto* a = currAnimationInterface()) a->setFrame(frame);
}

std::int32_t Actor::getNumFrames() {
    auto* a = currAnimationInterface();
    return a ? a->getNumFrames() : 0;
}

}  // namespace quarvel
