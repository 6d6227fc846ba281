// Engine: the frame callback, the fixed update step, the per-frame actor pass
// and drawing, focus and pause.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/behavior/ScriptLink.h"
#include "engine/graphics/animation/AbstractAnimation.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/world/Actor.h"
#include "engine/world/ActorSimpleBroadPhase.h"
#include "engine/data/Animation.h"
#include "engine/layers/Layer.h"
#include "engine/data/Tile.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/utils/Random.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/system/System.h"
#include "platform/tween/Actuate.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// The drawing interface handed to drawing listeners is any object with the
// fields below, reached by name (the engine has no class of its own for it); a
// field it lacks, or cannot take, is left alone.
// (A plain read of a name the object lacks is null already.)
Dynamic readOnG(const Ref<runtime::Object>& g, const char* name) { return runtime::reflect::getField(g, name); }

// What a plain write by name does, found in one walk up the classes: the
// first field of that name that can be written (properties are passed over).
void writeOnG(const Ref<runtime::Object>& g, const char* name, const Dynamic& value) {
    // Without a drawing interface there is nothing to write to, so callers may pass a null g.
    if (!g) return;
    // The walk goes from the object's own class towards the base, so a field declared again in a
    // derived class wins over one of the same name further up.
    for (const runtime::ClassInfo* c = &g->classInfo(); c; c = c->base()) {
        const runtime::Member* m = c->member(name);
        // A member that is a property or has no setter does not end the search; a writable field
        // of that name in a base class can still be found.
        if (!m || m->kind == runtime::Member::Kind::Property || !m->set) continue;
        try {
            m->set(*g, value);
        } catch (const runtime::ScriptError&) {
            // A value the field cannot take: nothing is written.
        }
        // The search ends at the first writable field even if its setter threw, so a refused value
        // is not tried on a base class.
        return;
    }
}

// A shake's offset along one axis, kept where the scene still covers the
// screen: over a scene at least as large as the screen (camera the scene's
// offset, from 0 down to screen - scene) nothing past its edges shows. An
// offset that would show past an edge goes the other way, where the scene
// goes on, so that the shake keeps its strength at the scene's edges.
double coveringShake(double offset, double camera, double screen, double scene, double scale) {
    // Lowest position the scene may take along this axis. With screen 640, scene 1000 and scale 1
    // it is -360; at camera -100 the offset may then run from -260 to 100, and an offset of 150 is
    // turned into -150.
    const double far = (screen - scene) * scale;
    // A scene smaller than the screen cannot cover it at any offset, so there is no range to keep
    // to and the shake passes unchanged.
    if (far > 0) return offset;
    const double lo = far - camera, hi = -camera;
    if (offset < lo || offset > hi) offset = -offset;
    // Turning the offset round may not be enough: with a scene 20 larger than the screen and the
    // camera at -10 the range is -10 to 10, so 50 becomes -50 and then -10. As far is not above 0
    // here, lo cannot exceed hi, which std::clamp requires.
    return std::clamp(offset, lo, hi);
}

}  // namespace

// Finishes a completed transition before any step of the frame runs, so the steps in postUpdate
// already work with the scene that enterScene set up. The leaving transition is looked at first;
// while there is one, the entering one is not checked.
void Engine::onUpdate(const Dynamic&) {
    double currTime = platform::System::getTimer();
    elapsedTime = stepClock.advance(currTime);
    if (Ref<Transition> out = leave) {
        // update advances the tweens too, but just in frames with a due step and a scene. Here
        // they move on during a leaving transition whatever the step clock says.
        platform::Actuate::update();
        if (out->isComplete()) {
            // The local reference keeps the transition alive through enterScene, even if `leave`
            // is changed there.
            out->deactivate();
            enterScene();
        }
    } else if (Ref<Transition> in = enter; in && in->isComplete()) {
        in->deactivate();
        in->cleanup();
        // Cleared last, so that the next frame does not finish the same transition again.
        enter = nullptr;
    }
    postUpdate(currTime);
}

// Runs the fixed steps that are due, then the work done once per frame: frame listeners, the actor
// pass and drawing. A frame may hold several steps or none, so nothing after the loop may rely on
// update having just run.
void Engine::postUpdate(double currTime) {
    // Strictly more than a step: an accumulator of exactly one step waits for
    // the next frame.
    while (stepClock.stepDue(STEP_SIZE)) {
        update(STEP_SIZE);
        stepClock.takeStep(STEP_SIZE);
        // Input moves on after each step, not after each frame, so a second step in the same frame
        // does not read the state the first one has already handled.
        Input::update();
    }
    stepClock.finish(currTime);
    // These listeners get the time of the whole frame, while the update listeners called in update
    // get the size of one step.
    if (frameListeners && frameListeners->length() > 0) invokeListeners2(Dynamic(frameListeners), Dynamic(elapsedTime));
    allActors.walk([this](std::int32_t, const Ref<Actor>& a) {
        if (!a) return;
        // In physics mode 0 an actor without a body skips the whole pass, including the removal
        // below.
        if (a->physicsMode == 0 && !a->body) return;
        if (auto* anim = a->currAnimationInterface(); anim && anim->needsBitmapUpdate())
            anim->updateBitmap();
        if (a->dead || a->dying) {
            // Takes the actor out of the table that is being walked, so the walk has to bear
            // removals from within its callback.
            actorTable_.removeActor(a);
        } else if (a->updateMatrix || a->resetOrigin) {
            // The flags are cleared after the matrix is rebuilt, so one rebuild serves all changes
            // made during the frame's steps.
            a->updateDrawingMatrix();
            a->updateMatrix = false;
            a->resetOrigin = false;
        } else if (a->smoothMove && (a->drawX != a->realX || a->drawY != a->realY)) {
            // No flag is needed here: the matrix is rebuilt each frame for as long as the drawn
            // position differs from the real one.
            a->updateDrawingMatrix();
        }
    });
    draw();
}

// One fixed step. The order matters: input, tasks and update listeners come first, then the
// physics step, then regions and actors, which therefore see the positions physics has produced,
// and last tiles, transitions, layers and the shake.
void Engine::update(double elapsed) {
    // Without a scene the step does nothing, but postUpdate still takes it off the clock, so no
    // backlog builds up.
    if (!scene) return;
    // Held for the step: a listener may ask for another scene.
    Ref<Engine> self(this);
    platform::Actuate::update();

    if (!NO_PHYSICS && world) {
        b2AABB box;
        // The camera is the scene's offset in scaled pixels, so its negative is the left edge of
        // the view. For example, cameraX -200, SCALE 2, no padding and a physicsScale of 10 give
        // 10.
        box.lowerBound.x = static_cast<float>((0.0 - cameraX / SCALE - paddingLeft) / physicsScale);
        box.lowerBound.y = static_cast<float>((0.0 - cameraY / SCALE - paddingTop) / physicsScale);
        // Both paddings are added because the lower bound has already been moved out by the left
        // one. In the example above, a width of 640 gives 74.
        box.upperBound.x =
            box.lowerBound.x + static_cast<float>((paddingRight + screenWidth + paddingLeft) / physicsScale);
        box.upperBound.y =
            box.lowerBound.y + static_cast<float>((screenHeight + paddingBottom + paddingTop) / physicsScale);
        world->setScreenBounds(box);
    }

    // Scene pixels cut to whole numbers: 101 at SCALE 2 becomes 50. Moves within the same whole
    // pixel therefore do not count as mouse movement below.
    double mouseX = runtime::truncate(Input::mouseX / SCALE);
    double mouseY = runtime::truncate(Input::mouseY / SCALE);
    if (Input::mousePressed) {
        // ScriptLink gets the position before the listeners run, so they find it up to date.
        ScriptLink::mousePressedAt(mouseX, mouseY);
        invokeListeners(Dynamic(whenMousePressedListeners));
    }
    if (Input::mouseReleased) {
        ScriptLink::mouseReleasedAt(mouseX, mouseY);
        invokeListeners(Dynamic(whenMouseReleasedListeners));
    }
    if (mouseX != mx || mouseY != my) {
        // Stored before the listeners are called, so the new position is already in place if one
        // of them reads mx or my.
        mx = mouseX;
        my = mouseY;
        invokeListeners(Dynamic(whenMouseMovedListeners));
        // A drag is a move with the button held, and the step in which the button goes down does
        // not count as one.
        if (Input::mouseDown && !Input::mousePressed) invokeListeners(Dynamic(whenMouseDraggedListeners));
    }

    updateTasks();

    if (hasKeyPressedListeners && whenKeyPressedListeners) {
        // No key went down or up since the last step: no control was pressed
        // or released, so no listener is called.
        if (Input::keysWentDownOrUp()) {
            // The controls as they stand now: a listener may register more.
            std::vector<std::pair<std::string, Dynamic>> controls;
            // Copies the pairs because a listener that registers another control would change the
            // table under the loop. Controls added meanwhile are first polled in a later step.
            for (const auto& [name, list] : whenKeyPressedListeners->entries) controls.emplace_back(name, list);
            for (const auto& [name, list] : controls) {
                bool pressed = Input::pressed(Dynamic(name));
                bool released = Input::released(Dynamic(name));
                if (pressed || released) invokeListeners3(list, Dynamic(pressed), Dynamic(released));
            }
        }
        // Set even when no key changed. It stays true through the update listeners, physics and
        // actor updates of this step and is reset after stepActors.
        keyPollOccurred = true;
    }

    invokeListeners2(Dynamic(whenUpdatedListeners), Dynamic(elapsed));

    if (!NO_PHYSICS && world) {
        world->step(0.01f, 3, 3);  // fixed; ITERATIONS is only read by name
        // Box2D adds up applied forces until they are cleared, so a force acts for one step unless
        // it is applied again.
        world->world().ClearForces();
        if (DEBUG_DRAW) {
            // Drops the shapes of the step before; otherwise they would pile up over several
            // steps.
            if (debugDrawer) debugDrawer->clear();
            world->world().DebugDraw();
        }
    }

    state().regions.walk([elapsed](std::int32_t, const Ref<Actor>& r) {
        if (r) r->innerUpdate(elapsed, true);
    });

    if (!disableCollisionList) disableCollisionList = runtime::make<Array>();
    // Emptied before stepActors, which adds the actors that died during the step; the loop after
    // it uses them up.
    disableCollisionList->items.clear();
    // handleCollision skips a pair it finds in this table. Emptying it each step lets a lasting
    // contact be reported again in the next.
    collisionPairs.clear();

    Animation::updateAll(elapsed);

    stepActors(elapsed);

    keyPollOccurred = false;
    for (const Dynamic& d : disableCollisionList->items) {
        // Done after the actor pass, so an actor that dies midway keeps its collision handling
        // until the others have been updated.
        if (auto a = d.as<Actor>()) a->handlesCollisions = false;
    }

    if (Ref<Array> tiles = animatedTiles) {
        // The count is taken once, so tiles added during the loop wait for the next step.
        std::int32_t count = tiles->length();
        for (std::int32_t i = 0; i < count; ++i) {
            Ref<Tile> tile = tiles->get(i).as<Tile>();
            if (!tile) continue;
            tile->update(elapsed);
            // Adds up over the tiles and over the steps of a frame; draw resets it once the layers
            // have been redrawn.
            tileUpdated = tileUpdated || tile->updateSource;
        }
    }

    if (leave && leave->isActive()) leave->update(elapsed);
    else if (enter && enter->isActive()) enter->update(elapsed);

    // Placed after the actor pass, so the layers use the camera as the actors' updates left it.
    state().layers.walk([](std::int32_t, const Ref<RegularLayer>& layer) {
        if (layer) layer->updatePosition(cameraX, cameraY, elapsedTime);
    });

    if (!NO_PHYSICS && DEBUG_DRAW && debugLayer) {
        debugLayer->setX(cameraX);
        debugLayer->setY(cameraY);
    }

    if (isShaking) {
        shakeTimer -= STEP_SIZE;
        if (shakeTimer > 0) {
            if (master) {
                // Maps a random number r to (2r - 1) times the largest shift. With r 0.75,
                // intensity 0.05 and width 640 the shift is 48 - 32 = 16, times SCALE.
                const double dx = (Random::nextFloat() * 2 * shakeIntensity * screenWidth - shakeIntensity * screenWidth) * SCALE;
                const double dy = (Random::nextFloat() * 2 * shakeIntensity * screenHeight - shakeIntensity * screenHeight) * SCALE;
                master->setX(coveringShake(dx, cameraX, screenWidth, sceneWidth, SCALE));
                master->setY(coveringShake(dy, cameraY, screenHeight, sceneHeight, SCALE));
            }
        } else {
            stopShakingScreen();
        }
    }
}

// Replaces a shake already running instead of adding to it. The time is counted down by STEP_SIZE
// in update, so a duration no longer than one step ends before anything is moved.
void Engine::shakeScreen(double intensity, double duration) {
    shakeTimer = runtime::truncate(MS_PER_SEC * duration);
    shakeIntensity = intensity;
    isShaking = true;
}

void Engine::stopShakingScreen() {
    shakeTimer = 0;
    isShaking = false;
    // Puts the picture back, as the last random offset would otherwise stay.
    if (master) {
        master->setX(0);
        master->setY(0);
    }
}

// Updates the scene's actors for one step, recycles those that left the screen and are marked for
// it, and notes the dead in disableCollisionList for update to handle.
void Engine::stepActors(double elapsed) {
    // The simple-physics queries of the step use the broad phase.
    struct BroadPhaseStep {
        BroadPhaseStep() { SimpleBroadPhase::begin(); }
        // The destructor ends the broad phase even when an actor's update throws.
        ~BroadPhaseStep() { SimpleBroadPhase::end(); }
        BroadPhaseStep(const BroadPhaseStep&) = delete;
        BroadPhaseStep& operator=(const BroadPhaseStep&) = delete;
    } broadPhase;
    // Edges of the view in unscaled scene pixels, the units of colX and colY: cameraX -200 at
    // SCALE 2 gives 100.
    const double left = -cameraX / SCALE;
    const double top = -cameraY / SCALE;
    allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (!a || a->dead || a->recycled) return;
        const bool hasActiveBody = a->body && a->body->IsEnabled();
        bool onScreen = false;
        if (a->physicsMode > 0 || hasActiveBody) {
            // Touching counts at the left and top but not at the right and bottom. With left 100,
            // width 640 and no padding, an actor 32 wide is on screen from colX 68 up to, but not
            // including, 740.
            onScreen = a->colX + a->cacheWidth >= left - paddingLeft && a->colY + a->cacheHeight >= top - paddingTop &&
                       a->colX < left + screenWidth + paddingRight && a->colY < top + screenHeight + paddingBottom;
        }
        a->isOnScreenCache = onScreen;
        if (a->physicsMode == 0 && a->body) {
            // In physics mode 0 an enabled body is enough to be updated, on screen or off. With a
            // disabled body onScreen stays false, so killLeaveScreen recycles the actor.
            if (a->killLeaveScreen && !onScreen) actorTable_.recycleActor(a);
            else if (hasActiveBody || a->alwaysSimulate || a->isHUD) a->innerUpdate(elapsed, false);
        } else if (a->physicsMode > 0) {
            if (a->killLeaveScreen && !onScreen) actorTable_.recycleActor(a);
            else if (onScreen || a->alwaysSimulate || a->isHUD) a->innerUpdate(elapsed, false);
        }
        // Checked after the update, because that is where the actor may have died.
        if (a->dead && disableCollisionList) disableCollisionList->push(Dynamic(a));
    });
}

// Clears the overlays, lets the actors' and then the scene's listeners draw, and puts the
// transition on top. Surfaces must be cleared before the listeners run, or their drawing would be
// lost.
void Engine::draw() {
    if (interactiveLayers) {
        for (const Dynamic& item : interactiveLayers->items) {
            Ref<Layer> layer = item.as<Layer>();
            if (!layer) continue;
            if (layer->overlay) layer->overlay->graphics().clear();
            if (layer->bitmapOverlay) layer->bitmapOverlay->graphics().clear();
        }
    }

    hudActors.walk([this](std::int32_t id, const Ref<Actor>& a) {
        // Compares the actor as well as the id, so an entry that has come to hold another actor is
        // kept.
        if (a && (a->dead || a->recycled)) hudActors.removeIf(id, [&](const Ref<Actor>& v) { return v == a; });
    });

    // Gives each round of listeners the same starting state, so colour, alpha or font set for one
    // actor do not carry over to the next.
    auto resetG = [this] {
        writeOnG(g, "alpha", Dynamic(1.0));
        writeOnG(g, "strokeSize", Dynamic(0));
        writeOnG(g, "fillColor", Dynamic(0));
        writeOnG(g, "strokeColor", Dynamic(0));
        writeOnG(g, "font", readOnG(g, "defaultFont"));
    };

    allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (!a || !a->whenDrawingListeners || a->whenDrawingListeners->length() == 0) return;
        const Ref<RegularLayer>* found = state().layers.get(a->layerID);
        if (!found || !*found) return;
        // Only an interactive layer has the drawing surfaces.
        auto* layer = dynamic_cast<Layer*>(found->get());
        if (layer) layer->drawnOn = true;
        if (g) {
            const Ref<runtime::Object>& gd = g;
            if (layer && layer->overlay) writeOnG(gd, "graphics", Dynamic(layer->overlay->graphicsRef()));
            // A layer without drawing surfaces gives a null canvas, which replaces the one left by
            // the previous actor.
            writeOnG(gd, "canvas", layer ? Dynamic(layer->bitmapOverlay) : Dynamic());
            writeOnG(gd, "drawActor", Dynamic(true));
            writeOnG(gd, "actor", Dynamic(a));
            double sx = readOnG(gd, "scaleX").toFloat(), sy = readOnG(gd, "scaleY").toFloat();
            if (a->smoothMove) {
                double ox = a->currOffset ? a->currOffset->x : 0, oy = a->currOffset ? a->currOffset->y : 0;
                // Goes from the drawn centre to the top left corner: drawX 100, width 33 and no
                // offset give 100 - 16 = 84, or 168 at a scale of 2.
                writeOnG(gd, "x", Dynamic(sx * (a->drawX - std::floor(a->cacheWidth * 0.5) - ox)));
                writeOnG(gd, "y", Dynamic(sy * (a->drawY - std::floor(a->cacheHeight * 0.5) - oy)));
            } else {
                writeOnG(gd, "x", Dynamic(sx * a->colX));
                writeOnG(gd, "y", Dynamic(sy * a->colY));
            }
            resetG();
        }
        invokeListeners4(Dynamic(a->whenDrawingListeners), Dynamic(g), Dynamic(0), Dynamic(0));
    });

    if (interactiveLayers) {
        for (const Dynamic& item : interactiveLayers->items) {
            Ref<Layer> layer = item.as<Layer>();
            // One changed tile redraws every interactive layer; otherwise just those whose camera
            // moved.
            if (!layer || (!layer->cameraMoved && !tileUpdated)) continue;
            if (layer->tiles)
                layer->tiles->draw(runtime::truncate(layer->scrollFactorX * cameraX),
                                   runtime::truncate(layer->scrollFactorY * cameraY));
            layer->cameraMoved = false;
        }
    }
    // Reset after the loop, since each layer has to see the flag.
    tileUpdated = false;

    if (transitionLayer) transitionLayer->graphics().clear();
    if (transitionBitmapLayer) transitionBitmapLayer->graphics().clear();
    // From here the interface points at the transition surfaces, with no actor and the origin at
    // 0, for the scene's own drawing listeners.
    if (g) {
        const Ref<runtime::Object>& gd = g;
        if (transitionLayer) writeOnG(gd, "graphics", Dynamic(transitionLayer->graphicsRef()));
        writeOnG(gd, "canvas", Dynamic(transitionBitmapLayer));
        writeOnG(gd, "drawActor", Dynamic(false));
        writeOnG(gd, "actor", Dynamic());
        writeOnG(gd, "x", Dynamic(0.0));
        writeOnG(gd, "y", Dynamic(0.0));
        resetG();
    }
    invokeListeners4(Dynamic(whenDrawingListeners), Dynamic(g), Dynamic(0), Dynamic(0));

    if (leave && leave->isActive()) leave->draw(Dynamic());
    else if (enter && enter->isActive()) enter->draw(Dynamic());

    // The first post-process pass takes the frame; passes are reached by name.
    if (shaders && shaders->length() > 0) {
        if (auto pass = shaders->get(0).as<runtime::Object>())
            if (Ref<runtime::Function> capture = runtime::reflect::boundMethod(pass, "capture")) capture->call({});
    }
}

void Engine::onFocus(const Dynamic&) { focusChanged(false); }

void Engine::onFocusLost(const Dynamic&) { focusChanged(true); }

void Engine::focusChanged(bool lost) {
    if (whenFocusChangedListeners) invokeListeners2(Dynamic(whenFocusChangedListeners), Dynamic(lost));
}

void Engine::pause() {
    // Refused during a transition; unpause has no such check.
    if (isTransitioning()) return;
    // Set before the actors and listeners are told, so both already see the engine as paused.
    paused = true;
    allActors.walk([](std::int32_t, const Ref<Actor>& a) {
        if (a) a->pause();
    });
    invokeListeners2(Dynamic(whenPausedListeners), Dynamic(true));
}

void Engine::unpause() {
    paused = false;
    allActors.walk([](std::int32_t, const Ref<Actor>& a) {
        if (a) a->unpause();
    });
    invokeListeners2(Dynamic(whenPausedListeners), Dynamic(false));
}

}  // namespace quarvel
