#pragma once
// Script's statics are described by name run by run, in declaration order
// (Script::staticClass calls the runs in turn). A run whose functions live in
// their own source file is described by a function of that file, declared here.

#include "runtime/ClassBuilder.h"

namespace quarvel {

class Script;
using ScriptClassBuilder = runtime::ClassBuilder<Script>;

// transitionToLayer, setDrawingLayer, setDrawingLayerToActorLayer, setDrawingLayerToSceneLayer.
void describeDrawingTargetStatics(ScriptClassBuilder& b);
// URLs and outside services (ScriptServices.cpp), in their four runs.
void describeURLStatics(ScriptClassBuilder& b);
void describePortalStatics(ScriptClassBuilder& b);
void describeGameServiceStatics(ScriptClassBuilder& b);
void describeGameURLStatic(ScriptClassBuilder& b);
// Colour filters (ScriptColorFilters.cpp).
void describeColorFilterStatics(ScriptClassBuilder& b);
// Groups and regions (ScriptActors.cpp).
void describeRegionStatics(ScriptClassBuilder& b);
// Scenes (ScriptScenes.cpp).
void describeSceneStatics(ScriptClassBuilder& b);
// Transition factories, after the scenes (ScriptTransitions.cpp).
void describeTransitionFactoryStatics(ScriptClassBuilder& b);
// Layers up to the drawing target, the camera after it, and the screen shake
// with the layer order (ScriptScenes.cpp).
void describeLayerStatics(ScriptClassBuilder& b);
void describeCameraStatics(ScriptClassBuilder& b);
void describeScreenShakeStatics(ScriptClassBuilder& b);
// Keyboard and mouse (ScriptInput.cpp).
void describeInputStatics(ScriptClassBuilder& b);
// Actors, gravity, units (ScriptActors.cpp).
void describeActorStatics(ScriptClassBuilder& b);
// Sounds (ScriptSound.cpp).
void describeSoundStatics(ScriptClassBuilder& b);
// Backgrounds (ScriptBackgrounds.cpp).
void describeBackgroundStatics(ScriptClassBuilder& b);
// Tiles (ScriptTiles.cpp).
void describeTileStatics(ScriptClassBuilder& b);
// System: the main run, atlases, the debug view, exit (ScriptSystem.cpp).
void describeSystemStatics(ScriptClassBuilder& b);
void describeAtlasStatics(ScriptClassBuilder& b);
void describeDebugDrawStatics(ScriptClassBuilder& b);
void describeExitStatics(ScriptClassBuilder& b);
// captureScreenshot .. imageFromText, then (after the Base64 constants) toBase64, fromBase64.
void describeImageStatics(ScriptClassBuilder& b);
void describeBase64Statics(ScriptClassBuilder& b);

}  // namespace quarvel
