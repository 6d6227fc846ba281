#pragma once
// Small helpers shared by the player and level-object behaviours: listener
// closures, argument lists, strict reads of answers given by name, and the
// group test of a collision's other actor.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/behavior/Behavior.h"
#include "engine/script/Script.h"
#include "runtime/Dynamic.h"

namespace quarvel {
class Actor;
class Collision;
class G;
}

namespace scripts {

// A closure for a listener list; its arguments are those the list passes.
runtime::Dynamic listener(std::function<void(runtime::Args)> body);
// An argument list for say/sayToScene.
runtime::Ref<runtime::Array> argList(std::initializer_list<runtime::Dynamic> items);

// An answer read as a Bool or as a number: anything else (null included)
// raises the cast error "Invalid Cast".
bool boolAnswer(const runtime::Dynamic& answer);
double numberAnswer(const runtime::Dynamic& answer);

// The collision's other actor, or null.
runtime::Ref<quarvel::Actor> otherActorOf(const runtime::Ref<quarvel::Collision>& collision);
// The engine's same-as-any test: the group object of `groupID` against the
// actor's type and group.
bool actorInGroup(const runtime::Ref<quarvel::Actor>& actor, std::int32_t groupID);

// Whether the game is paused (the engine's pause): no control but the
// pause's own acts then.
bool gamePaused();

// What game code needs of the engine beyond the scripting statics: the camera
// moved to a point or onto an actor's centre, and a listener on the engine's
// per-frame list (called with the frame's elapsed ms). Nothing without an
// engine; adding reports whether there was one.
void moveEngineCamera(double x, double y);
void engineCameraFollow(const runtime::Ref<quarvel::Actor>& actor);
bool addEngineFrameListener(const runtime::Dynamic& fn);
void removeEngineFrameListener(const runtime::Dynamic& fn);

// "%.15g" of a number, the text form the behaviours build names with; a
// number that is not finite as the runtime writes it ("NaN", "Infinity").
std::string numberText(double value);

// The width and height of `text` in the pen's font, in stage units (0 without a font).
double penTextWidth(const quarvel::G& pen, const std::string& text);
double penFontHeight(const quarvel::G& pen);
// `text` at (x, y) in the pen's font over a dark band a font line high, so
// that it reads over any background; the pen's fill and stroke are kept.
void drawBandedString(quarvel::G& pen, const std::string& text, double x, double y);

}  // namespace scripts
