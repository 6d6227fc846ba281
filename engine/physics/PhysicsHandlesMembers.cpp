// The by-name tables of the Box2D handles: world, body, fixture, contact,
// body definition, debug view and shapes. Every member of a handle whose
// object is gone answers null (traced once); a write to it does nothing.
#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/collision/CollisionOwner.h"
#include "engine/physics/Body.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsHandles.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsVector.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Args;
using runtime::arg;
using runtime::ClassBuilder;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// A method of handle H on its live object T: f(handle, object, args).
template <class H, class F>
std::function<Dynamic(H&, Args)> onLive(const char* what, F f) {
    // The search runs again on each call, so f gets a reference that is good for that call only.
    // The stored function keeps what as a bare pointer, which must outlive it; the callers here
    // pass string literals.
    return [what, f](H& h, Args a) -> Dynamic {
        auto* t = h.get();
        if (!t) return h.gone(what);
        return f(h, *t, a);
    };
}

// A field of handle H read and written on its live object.
template <class H, class G, class S>
void liveField(ClassBuilder<H>& b, const char* name, const char* what, G get, S set) {
    // With nullptr as set, write stays empty and the field is registered without a setter, as
    // m_flags and key are. The if constexpr is needed because a nullptr could not be called as
    // set(*t, v).
    std::function<void(H&, const Dynamic&)> write;
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
        write = [what, set](H& h, const Dynamic& v) {
            if (auto* t = h.get()) set(*t, v);
            else h.gone(what);
        };
    b.computedField(
        name,
        [what, get](H& h) -> Dynamic {
            auto* t = h.get();
            return t ? get(*t) : h.gone(what);
        },
        std::move(write));
}

Dynamic vectorOut(const b2Vec2& v) { return Dynamic(make<PhysicsVector>(v)); }

// Gives nullopt for a value that is not a PhysicsVector and for a coordinate out of range. The
// callers then leave a stored vector as it was, or leave the point out of an outline.
std::optional<b2Vec2> vectorIn(const Dynamic& v) {
    Ref<PhysicsVector> p = v.as<PhysicsVector>();
    if (!p || !limits::within("vector x", p->x, limits::MAX_COORDINATE) ||
        !limits::within("vector y", p->y, limits::MAX_COORDINATE))
        return std::nullopt;
    return p->toB2();
}

// The range is checked on the double before it is narrowed. A refused value becomes 0, so
// setAngularVelocity stops the spin then, while setLinearVelocity keeps the old velocity when it
// refuses its argument.
float floatIn(const char* what, const Dynamic& v, double max) {
    const double d = v.toFloat();
    return limits::within(what, d, max) ? static_cast<float>(d) : 0.0f;
}

Dynamic ownerOf(const b2Fixture& f) { return CollisionOwner::valueOf(fixtureOwner(&f)); }

// Starts a new search from a raw Box2D body, so two calls give two handles that find the same
// body.
Ref<BodyRef> bodyOf(b2Body& b) { return BodyRef::inWorld(b.GetWorld(), &b); }

// The fixture handle searches through a body handle made for it here, so one read from a contact
// does not depend on that contact and can outlast it.
Dynamic fixtureOut(b2Fixture* f) { return f ? Dynamic(FixtureRef::of(bodyOf(*f->GetBody()), f)) : Dynamic(); }

void defineWorld(ClassBuilder<WorldRef>& b) {
    using W = WorldRef;
    constexpr const char* what = "physics world";
    b.method("getBodyCount", 0,
             onLive<W>(what, [](W&, PhysicsWorld& w, Args) { return Dynamic(w.world().GetBodyCount()); }))
        .method("getContactCount", 0,
                onLive<W>(what, [](W&, PhysicsWorld& w, Args) { return Dynamic(w.world().GetContactCount()); }))
        .method("getJointCount", 0,
                onLive<W>(what, [](W&, PhysicsWorld& w, Args) { return Dynamic(w.world().GetJointCount()); }))
        .method("isLocked", 0, onLive<W>(what, [](W&, PhysicsWorld& w, Args) { return Dynamic(w.isLocked()); }))
        .method("getGravity", 0,
                onLive<W>(what, [](W&, PhysicsWorld& w, Args) { return vectorOut(w.world().GetGravity()); }))
        .method("setGravity", 1, onLive<W>(what, [](W&, PhysicsWorld& w, Args a) {
                    // Both components must pass before gravity changes: a vector with a good x and
                    // a refused y alters nothing.
                    const Ref<PhysicsVector> g = arg(a, 0).as<PhysicsVector>();
                    if (g && limits::within("gravity x", g->x, limits::MAX_GRAVITY) &&
                        limits::within("gravity y", g->y, limits::MAX_GRAVITY))
                        w.world().SetGravity(g->toB2());
                    return Dynamic();
                }))
        .method("getBodyList", 0, onLive<W>(what, [](W&, PhysicsWorld& w, Args) {
                    // The array is a snapshot: bodies created later are not in it, and an entry
                    // whose body is destroyed stays in place and answers as gone. The order is
                    // Box2D's, which puts the newest body first.
                    auto out = make<runtime::Array>();
                    for (b2Body* body = w.world().GetBodyList(); body; body = body->GetNext())
                        out->push(Dynamic(bodyOf(*body)));
                    return Dynamic(out);
                }));
    liveField(
        b, "m_continuousPhysics", what, [](PhysicsWorld& w) { return Dynamic(w.world().GetContinuousPhysics()); },
        [](PhysicsWorld& w, const Dynamic& v) { PhysicsWorld::setContinuousPhysics(v.toBool(), &w); });
}

void defineBody(ClassBuilder<BodyRef>& b) {
    using H = BodyRef;
    constexpr const char* what = "body";
    // b is captured by reference because this helper is used only while the table is being built;
    // v is copied into the getter, which is kept after that.
    auto constant = [&b](const char* name, std::int32_t v) { b.staticValue(name, [v] { return Dynamic(v); }); };
    // These values come from BodyFlags, and m_flags below is read through bodyFlags(), so the two
    // must agree on each bit for a script's mask test to work.
    constant("e_islandFlag", BodyFlags::e_islandFlag);
    constant("e_awakeFlag", BodyFlags::e_awakeFlag);
    constant("e_allowSleepFlag", BodyFlags::e_allowSleepFlag);
    constant("e_bulletFlag", BodyFlags::e_bulletFlag);
    constant("e_fixedRotationFlag", BodyFlags::e_fixedRotationFlag);
    constant("e_activeFlag", BodyFlags::e_activeFlag);
    constant("e_ignoreGravityFlag", BodyFlags::e_ignoreGravityFlag);
    constant("e_alwaysActiveFlag", BodyFlags::e_alwaysActiveFlag);
    constant("e_pausedFlag", BodyFlags::e_pausedFlag);
    constant("b2_staticBody", BodyFlags::b2_staticBody);
    constant("b2_kinematicBody", BodyFlags::b2_kinematicBody);
    constant("b2_dynamicBody", BodyFlags::b2_dynamicBody);
    b.method("getPosition", 0, onLive<H>(what, [](H&, b2Body& body, Args) { return vectorOut(body.GetPosition()); }))
        .method("getAngle", 0, onLive<H>(what, [](H&, b2Body& body, Args) { return Dynamic(double(body.GetAngle())); }))
        .method("getLinearVelocity", 0,
                onLive<H>(what, [](H&, b2Body& body, Args) { return vectorOut(body.GetLinearVelocity()); }))
        .method("setLinearVelocity", 1, onLive<H>(what, [](H&, b2Body& body, Args a) {
                    const Ref<PhysicsVector> v = arg(a, 0).as<PhysicsVector>();
                    if (v && limits::within("velocity x", v->x, limits::MAX_SPEED) &&
                        limits::within("velocity y", v->y, limits::MAX_SPEED))
                        body.SetLinearVelocity(v->toB2());
                    return Dynamic();
                }))
        .method("getAngularVelocity", 0,
                onLive<H>(what, [](H&, b2Body& body, Args) { return Dynamic(double(body.GetAngularVelocity())); }))
        .method("setAngularVelocity", 1, onLive<H>(what, [](H&, b2Body& body, Args a) {
                    body.SetAngularVelocity(floatIn("angular velocity", arg(a, 0), limits::MAX_SPEED));
                    return Dynamic();
                }))
        .method("getMass", 0, onLive<H>(what, [](H&, b2Body& body, Args) { return Dynamic(double(body.GetMass())); }))
        .method("isAwake", 0, onLive<H>(what, [](H&, b2Body& body, Args) { return Dynamic(body.IsAwake()); }))
        .method("setAwake", 1, onLive<H>(what, [](H&, b2Body& body, Args a) {
                    // In Box2D, putting a body to sleep also zeroes its velocities and forces, so
                    // setAwake(false) followed by setAwake(true) does not resume the old motion.
                    body.SetAwake(arg(a, 0).toBool());
                    return Dynamic();
                }))
        .method("getType", 0,
                onLive<H>(what, [](H&, b2Body& body, Args) { return Dynamic(static_cast<std::int32_t>(body.GetType())); }))
        .method("getUserData", 0, onLive<H>(what, [](H&, b2Body& body, Args) {
                    // A body without BodyData goes through valueOf as a null owner, the same path
                    // as a body whose data names no owner.
                    BodyData* d = bodyData(&body);
                    return CollisionOwner::valueOf(d ? d->owner : nullptr);
                }))
        .method("getFixtureList", 0, onLive<H>(what, [](H& h, b2Body& body, Args) {
                    // Each fixture handle holds a reference to h itself, not to a new body handle,
                    // so it finds its body the way h does. The contact handles below do the same.
                    auto out = make<runtime::Array>();
                    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
                        out->push(Dynamic(FixtureRef::of(Ref<BodyRef>(&h), f)));
                    return Dynamic(out);
                }))
        .method("getContactList", 0, onLive<H>(what, [](H& h, b2Body& body, Args) {
                    // Box2D keeps a contact from the moment the fixtures' enlarged bounding boxes
                    // overlap, so this list can hold pairs that do not touch; isTouching tells
                    // them apart.
                    auto out = make<runtime::Array>();
                    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next)
                        out->push(Dynamic(ContactRef::of(Ref<BodyRef>(&h), e->contact)));
                    return Dynamic(out);
                }));
    liveField(b, "m_flags", what, [](b2Body& body) { return Dynamic(static_cast<std::int32_t>(bodyFlags(body))); },
              nullptr);
    liveField(
        b, "groupID", what, [](b2Body& body) { return Dynamic(bodyGroup(body)); },
        [](b2Body& body, const Dynamic& v) { setBodyGroup(body, v.toInt()); });
}

void defineFixture(ClassBuilder<FixtureRef>& b) {
    using H = FixtureRef;
    constexpr const char* what = "fixture";
    // getBody builds its handle from the fixture's own body pointer; it does not hand back the
    // body handle the fixture was reached through.
    b.method("getBody", 0, onLive<H>(what, [](H&, b2Fixture& f, Args) { return Dynamic(bodyOf(*f.GetBody())); }))
        .method("getUserData", 0, onLive<H>(what, [](H&, b2Fixture& f, Args) { return ownerOf(f); }))
        .method("isSensor", 0, onLive<H>(what, [](H&, b2Fixture& f, Args) { return Dynamic(f.IsSensor()); }))
        .method("getFriction", 0,
                onLive<H>(what, [](H&, b2Fixture& f, Args) { return Dynamic(double(f.GetFriction())); }))
        .method("getRestitution", 0,
                onLive<H>(what, [](H&, b2Fixture& f, Args) { return Dynamic(double(f.GetRestitution())); }))
        .method("getDensity", 0, onLive<H>(what, [](H&, b2Fixture& f, Args) { return Dynamic(double(f.GetDensity())); }))
        .method("getType", 0,
                onLive<H>(what, [](H&, b2Fixture& f, Args) { return Dynamic(static_cast<std::int32_t>(f.GetType())); }))
        .method("getShape", 0, onLive<H>(what, [](H& h, b2Fixture& f, Args) {
                    // The view captures the fixture handle rather than the shape pointer: each use
                    // searches for the fixture again, and the view answers as gone once the
                    // fixture is destroyed. self also keeps the fixture handle alive as long as
                    // the view's search exists.
                    Ref<FixtureRef> self(&h);
                    return Dynamic(ShapeRef::view(f.GetType(), [self]() -> const b2Shape* {
                        b2Fixture* live = self->get();
                        return live ? live->GetShape() : nullptr;
                    }));
                }));
    // A fixture without FixtureData reads as group 0, and a write to it is dropped.
    liveField(
        b, "groupID", what, [](b2Fixture& f) { return Dynamic(fixtureData(&f) ? fixtureData(&f)->groupID : 0); },
        [](b2Fixture& f, const Dynamic& v) {
            if (FixtureData* d = fixtureData(&f)) {
                d->groupID = v.toInt();
                // Box2D filters a pair when its contact is made, so existing contacts would keep
                // the old decision; Refilter marks them to be judged again in the next step.
                f.Refilter();
            }
        });
}

void defineContact(ClassBuilder<ContactRef>& b) {
    using H = ContactRef;
    constexpr const char* what = "contact";
    // fixtureOut reaches each fixture through that fixture's own body, so both sides can be read
    // whichever body the contact handle was made for.
    b.method("getFixtureA", 0, onLive<H>(what, [](H&, b2Contact& c, Args) { return fixtureOut(c.GetFixtureA()); }))
        .method("getFixtureB", 0, onLive<H>(what, [](H&, b2Contact& c, Args) { return fixtureOut(c.GetFixtureB()); }))
        .method("isTouching", 0, onLive<H>(what, [](H&, b2Contact& c, Args) { return Dynamic(c.IsTouching()); }))
        .method("isEnabled", 0, onLive<H>(what, [](H&, b2Contact& c, Args) { return Dynamic(c.IsEnabled()); }))
        .method("setEnabled", 1, onLive<H>(what, [](H&, b2Contact& c, Args a) {
                    // Box2D enables a contact again each time it updates it, so setEnabled(false)
                    // does not last beyond the next update and has to be repeated to keep two
                    // fixtures passing through each other.
                    c.SetEnabled(arg(a, 0).toBool());
                    return Dynamic();
                }));
    // -1 for a contact whose touching has not begun (or has ended).
    liveField(b, "key", what, [](b2Contact& c) { return Dynamic(ContactListener::instance().keyOf(&c)); }, nullptr);
}

void defineBodyDef(ClassBuilder<BodyDefRef>& b) {
    constexpr const char* what = "body definition";
    // Called by name without arguments, this uses the constructor's default argument and gives a
    // fresh definition that the handle owns.
    b.constructor<>();
    // member may point into BodyDef or into its base b2BodyDef, since d.*member accepts both; the
    // auto parameter lets one helper serve the two.
    auto flag = [&b](const char* name, auto member) {
        liveField(
            b, name, what, [member](BodyDef& d) { return Dynamic(bool(d.*member)); },
            [member](BodyDef& d, const Dynamic& v) { d.*member = v.toBool(); });
    };
    // The limit is tested on the double, and only then is the value cast to the member's own type.
    // A refused value leaves the field as it was.
    auto number = [&b](const char* name, auto member, double max) {
        liveField(
            b, name, what, [member](BodyDef& d) { return Dynamic(double(d.*member)); },
            [member, name, max](BodyDef& d, const Dynamic& v) {
                if (limits::within(name, v.toFloat(), max))
                    d.*member = static_cast<std::remove_reference_t<decltype(d.*member)>>(v.toFloat());
            });
    };
    liveField(
        b, "type", what, [](BodyDef& d) { return Dynamic(static_cast<std::int32_t>(d.type)); },
        [](BodyDef& d, const Dynamic& v) {
            // 0 is static, 1 is kinematic and everything else becomes dynamic: 2 is Box2D's own
            // value for that, but 7 or -1 gives a dynamic body as well, so d.type always holds a
            // real b2BodyType.
            const std::int32_t t = v.toInt();
            d.type = t == 0 ? b2_staticBody : t == 1 ? b2_kinematicBody : b2_dynamicBody;
        });
    flag("fixedRotation", &b2BodyDef::fixedRotation);
    flag("allowSleep", &b2BodyDef::allowSleep);
    flag("awake", &b2BodyDef::awake);
    // Scripts see this as active, while the Box2D member behind it is called enabled.
    flag("active", &b2BodyDef::enabled);
    flag("bullet", &b2BodyDef::bullet);
    flag("ignoreGravity", &BodyDef::ignoreGravity);
    // Both dampings, and bounciness below, take MAX_FRICTION as their bound, so changing that
    // limit moves all three.
    number("linearDamping", &b2BodyDef::linearDamping, limits::MAX_FRICTION);
    number("angularDamping", &b2BodyDef::angularDamping, limits::MAX_FRICTION);
    number("angle", &b2BodyDef::angle, limits::MAX_ANGLE);
    number("angularVelocity", &b2BodyDef::angularVelocity, limits::MAX_SPEED);
    number("gravityScale", &b2BodyDef::gravityScale, limits::MAX_SCALE);
    number("friction", &BodyDef::friction, std::numeric_limits<double>::max());
    number("bounciness", &BodyDef::bounciness, limits::MAX_FRICTION);
    number("mass", &BodyDef::mass, limits::MAX_MASS);
    number("aMass", &BodyDef::aMass, limits::MAX_MASS);
    liveField(
        b, "groupID", what, [](BodyDef& d) { return Dynamic(d.groupID); },
        [](BodyDef& d, const Dynamic& v) { d.groupID = v.toInt(); });
    liveField(
        b, "position", what, [](BodyDef& d) { return vectorOut(d.position); },
        [](BodyDef& d, const Dynamic& v) {
            if (auto p = vectorIn(v)) d.position = *p;
        });
    liveField(
        b, "linearVelocity", what, [](BodyDef& d) { return vectorOut(d.linearVelocity); },
        [](BodyDef& d, const Dynamic& v) {
            if (auto p = vectorIn(v)) d.linearVelocity = *p;
        });
    b.method("copy", 0, onLive<BodyDefRef>(what, [](BodyDefRef&, BodyDef& d, Args) {
        // The copy drops owner and userData so that it is not tied to whatever the original
        // belongs to. The other fields are carried over, and the new handle owns its definition,
        // so later writes to one do not show in the other.
        BodyDef c = d;
        c.owner = nullptr;
        c.userData = {};
        return Dynamic(make<BodyDefRef>(c));
    }));
}

void defineDebugDraw(ClassBuilder<DebugDrawRef>& b) {
    using H = DebugDrawRef;
    constexpr const char* what = "debug view";
    auto constant = [&b](const char* name, std::int32_t v) { b.staticValue(name, [v] { return Dynamic(v); }); };
    constant("e_shapeBit", b2Draw::e_shapeBit);
    constant("e_jointBit", b2Draw::e_jointBit);
    constant("e_aabbBit", b2Draw::e_aabbBit);
    constant("e_pairBit", b2Draw::e_pairBit);
    constant("e_centerOfMassBit", b2Draw::e_centerOfMassBit);
    // change gets the current flags and the argument and returns the new flags. From 5,
    // appendFlags(2) gives 5 | 2 = 7, and clearFlags(4) then gives 7 & ~4 = 3; setFlags ignores
    // the current value.
    auto flagsCall = [](auto change) {
        return onLive<H>(what, [change](H&, PhysicsDebugDraw& d, Args a) {
            d.SetFlags(change(d.GetFlags(), static_cast<std::uint32_t>(arg(a, 0).toInt())));
            return Dynamic();
        });
    };
    b.method("getFlags", 0,
             onLive<H>(what, [](H&, PhysicsDebugDraw& d, Args) { return Dynamic(static_cast<std::int32_t>(d.GetFlags())); }))
        .method("setFlags", 1, flagsCall([](std::uint32_t, std::uint32_t v) { return v; }))
        .method("appendFlags", 1, flagsCall([](std::uint32_t f, std::uint32_t v) { return f | v; }))
        .method("clearFlags", 1, flagsCall([](std::uint32_t f, std::uint32_t v) { return f & ~v; }))
        .method("clear", 0, onLive<H>(what, [](H&, PhysicsDebugDraw& d, Args) {
                    d.clear();
                    return Dynamic();
                }));
    // Assigning null detaches the view from its sprite; nothing is drawn until another sprite is
    // set.
    liveField(
        b, "sprite", what, [](PhysicsDebugDraw& d) { return Dynamic(d.sprite); },
        [](PhysicsDebugDraw& d, const Dynamic& v) { d.sprite = v.as<platform::Sprite>(); });
    // isScale looks at the magnitude, so -30 passes wherever 30 does. Unlike limits::scale it
    // writes no trace, so a refused value is dropped silently and the old scale stays.
    liveField(
        b, "drawScale", what, [](PhysicsDebugDraw& d) { return Dynamic(d.drawScale); },
        [](PhysicsDebugDraw& d, const Dynamic& v) {
            if (limits::isScale(v.toFloat())) d.drawScale = v.toFloat();
        });
    // Only NaN and infinity are refused, here and for fillAlpha; the old value then stays.
    liveField(
        b, "lineThickness", what, [](PhysicsDebugDraw& d) { return Dynamic(d.lineThickness); },
        [](PhysicsDebugDraw& d, const Dynamic& v) {
            if (std::isfinite(v.toFloat())) d.lineThickness = v.toFloat();
        });
    liveField(
        b, "fillAlpha", what, [](PhysicsDebugDraw& d) { return Dynamic(d.fillAlpha); },
        [](PhysicsDebugDraw& d, const Dynamic& v) {
            if (std::isfinite(v.toFloat())) d.fillAlpha = v.toFloat();
        });
}

// A change to a shape: only one the handle owns; a view is read only.
template <class S, class F>
std::function<Dynamic(ShapeRef&, Args)> onOwn(F f) {
    // shape() is asked first so that a vanished view is reported as gone; after that, a null
    // ownShape() can only mean a live view. A script gets null whether or not f accepted the
    // change, so it has to read the shape back to find out.
    return [f](ShapeRef& h, Args a) -> Dynamic {
        if (!h.shape()) return h.gone("shape");
        b2Shape* own = h.ownShape();
        if (!own) {
            QTRACE(h.classInfo().name() + ": a shape held by the engine is read only; use copy()");
            return {};
        }
        // This cast is unchecked, so S must be the kind the handle class stands for. The factories
        // and ShapeRef::make keep to that: circles go into CircleShapeRef and polygons into
        // PolygonShapeRef.
        f(*static_cast<S*>(own), a);
        return {};
    };
}

void defineShape(ClassBuilder<ShapeRef>& b) {
    using H = ShapeRef;
    constexpr const char* what = "shape";
    auto constant = [&b](const char* name, std::int32_t v) { b.staticValue(name, [v] { return Dynamic(v); }); };
    // Edges and chains have constants but no class of their own: ShapeRef::view gives them a plain
    // ShapeRef, which has only the members defined here.
    constant("e_circleShape", b2Shape::e_circle);
    constant("e_edgeShape", b2Shape::e_edge);
    constant("e_polygonShape", b2Shape::e_polygon);
    constant("e_chainShape", b2Shape::e_chain);
    // For shapes other than a circle, getRadius gives the thin skin Box2D keeps around the
    // outline, not a measure of the shape's size.
    b.method("getType", 0,
             onLive<H>(what, [](H&, const b2Shape& s, Args) { return Dynamic(static_cast<std::int32_t>(s.GetType())); }))
        .method("getRadius", 0, onLive<H>(what, [](H&, const b2Shape& s, Args) { return Dynamic(double(s.m_radius)); }))
        .method("copy", 0, [](H& h, Args) -> Dynamic {
            // A polygon or circle, owned or viewed, comes back as a handle with its own shape,
            // which can be changed. A live shape of another kind gives null without a trace; only
            // a missing one goes through gone().
            if (auto c = h.copy()) return Dynamic(ShapeRef::make(std::move(*c)));
            return h.shape() ? Dynamic() : h.gone(what);
        });
}

void definePolygon(ClassBuilder<PolygonShapeRef>& b) {
    // A new polygon has no vertices until it is set.
    b.factory([](Args) -> Ref<runtime::Object> {
         // SetAsBox(1, 1) gives the first four vertices and normals definite values before m_count
         // = 0 hides them. getVertexCount then answers 0 and getVertices an empty array.
         b2PolygonShape unset;
         unset.SetAsBox(1, 1);
         unset.m_count = 0;
         return make<PolygonShapeRef>(ShapeRef::Own(unset));
     })
        .method("getVertexCount", 0, [](PolygonShapeRef& h, Args) -> Dynamic {
            // The cast relies on this handle finding nothing but polygons: view() checks the kind
            // on each search and turns another kind into null, so s is a polygon or null here.
            const b2Shape* s = h.shape();
            return s ? Dynamic(static_cast<const b2PolygonShape*>(s)->m_count) : h.gone("shape");
        })
        .method("getVertices", 0, [](PolygonShapeRef& h, Args) -> Dynamic {
            const auto* s = static_cast<const b2PolygonShape*>(h.shape());
            if (!s) return h.gone("shape");
            auto out = make<runtime::Array>();
            // Box2D's Set stores the convex hull, so the points read here can differ in order and
            // number from those given to setAsArray. A square passed with a fifth point at its
            // centre comes back as four vertices.
            for (std::int32_t i = 0; i < s->m_count; ++i) out->push(vectorOut(s->m_vertices[i]));
            return Dynamic(out);
        });
    // Box half-extents in physics units; a value outside the coordinate range leaves the shape as it was.
    b.method("setAsBox", 2, onOwn<b2PolygonShape>([](b2PolygonShape& s, Args a) {
        // The lower bound keeps out zero and negative sizes, which would give a box without area
        // or turned inside out. The values are half the width and height: setAsBox(2, 1) spans -2
        // to 2 across and -1 to 1 down.
        const double hx = arg(a, 0).toFloat(), hy = arg(a, 1).toFloat();
        if (limits::inRange("box half-width", hx, 1e-4, limits::MAX_COORDINATE) &&
            limits::inRange("box half-height", hy, 1e-4, limits::MAX_COORDINATE))
            s.SetAsBox(static_cast<float>(hx), static_cast<float>(hy));
    }));
    // A convex outline of 3 to 8 B2Vec2 points; one Box2D cannot build leaves the shape as it was.
    b.method("setAsArray", 2, onOwn<b2PolygonShape>([](b2PolygonShape& s, Args a) {
        // Entries that vectorIn refuses are skipped, and the count applies to what is left: of six
        // entries with one null, five points remain, and a count of 4 keeps the first four of
        // those. A count that is null, negative or not below the number of points keeps them all,
        // so resize only ever shortens the list.
        std::vector<b2Vec2> points;
        if (auto list = arg(a, 0).asArray())
            for (const Dynamic& v : list->items)
                if (auto p = vectorIn(v)) points.push_back(*p);
        const Dynamic& count = arg(a, 1);
        if (!count.isNull() && count.toInt() >= 0 && static_cast<std::size_t>(count.toInt()) < points.size())
            points.resize(static_cast<std::size_t>(count.toInt()));
        // setPolygon judges the points before touching s, so a refusal cannot leave a half-built
        // outline. An empty list fails there as well, on its count.
        if (!limits::setPolygon(s, points.data(), static_cast<std::int32_t>(points.size())))
            QTRACE("B2PolygonShape.setAsArray: not an outline Box2D can build (" + std::to_string(points.size()) +
                   " points); the shape is unchanged");
    }));
}

void defineCircle(ClassBuilder<CircleShapeRef>& b) {
    // A null or refused radius still makes a circle, with the radius 0 that b2CircleShape starts
    // with.
    b.factory([](Args a) -> Ref<runtime::Object> {
        b2CircleShape c;
        const Dynamic& r = arg(a, 0);
        if (!r.isNull() && limits::inRange("circle radius", r.toFloat(), 0, limits::MAX_COORDINATE))
            c.m_radius = static_cast<float>(r.toFloat());
        return make<CircleShapeRef>(ShapeRef::Own(c));
    });
    b.method("setRadius", 1, onOwn<b2CircleShape>([](b2CircleShape& s, Args a) {
        // A radius of 0 is accepted, unlike a zero box size; a refused one keeps the old radius.
        if (limits::inRange("circle radius", arg(a, 0).toFloat(), 0, limits::MAX_COORDINATE))
            s.m_radius = static_cast<float>(arg(a, 0).toFloat());
    }));
    // The position is the circle's centre relative to its body's origin, in physics units, so it
    // does not change as the body moves.
    b.method("getLocalPosition", 0, [](CircleShapeRef& h, Args) -> Dynamic {
        const b2Shape* s = h.shape();
        return s ? vectorOut(static_cast<const b2CircleShape*>(s)->m_p) : h.gone("shape");
    });
    b.method("setLocalPosition", 1, onOwn<b2CircleShape>([](b2CircleShape& s, Args a) {
        if (auto p = vectorIn(arg(a, 0))) s.m_p = *p;
    }));
}

}  // namespace

// The local static runs define on the first call only, and later calls return the same ClassInfo.
// The other staticClass methods below work the same way.
const runtime::ClassInfo& WorldRef::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<WorldRef>("box2D.dynamics.B2World", &Object::staticClass(), defineWorld);
    return info;
}

const runtime::ClassInfo& BodyRef::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<BodyRef>("box2D.dynamics.B2Body", &Object::staticClass(), defineBody);
    return info;
}

const runtime::ClassInfo& FixtureRef::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<FixtureRef>("box2D.dynamics.B2Fixture", &Object::staticClass(), defineFixture);
    return info;
}

const runtime::ClassInfo& ContactRef::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<ContactRef>("box2D.dynamics.contacts.B2Contact", &Object::staticClass(), defineContact);
    return info;
}

const runtime::ClassInfo& BodyDefRef::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<BodyDefRef>("box2D.dynamics.B2BodyDef", &Object::staticClass(), defineBodyDef);
    return info;
}

const runtime::ClassInfo& DebugDrawRef::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<DebugDrawRef>("box2D.dynamics.B2DebugDraw", &Object::staticClass(), defineDebugDraw);
    return info;
}

const runtime::ClassInfo& ShapeRef::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<ShapeRef>("box2D.collision.shapes.B2Shape", &Object::staticClass(), defineShape);
    return info;
}

// Naming ShapeRef's class as the parent makes getType, getRadius and copy available here without
// registering them again. The call also makes sure the parent's table is defined before this one;
// CircleShapeRef does the same.
const runtime::ClassInfo& PolygonShapeRef::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<PolygonShapeRef>(
        "box2D.collision.shapes.B2PolygonShape", &ShapeRef::staticClass(), definePolygon);
    return info;
}

const runtime::ClassInfo& CircleShapeRef::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<CircleShapeRef>(
        "box2D.collision.shapes.B2CircleShape", &ShapeRef::staticClass(), defineCircle);
    return info;
}

}  // namespace quarvel
