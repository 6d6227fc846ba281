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

}  // namespace quarvel
