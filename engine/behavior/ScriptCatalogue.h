#pragma once
// Script's statics are described by name run by run, in declaration order
// (Script::staticClass calls the runs in turn). A run whose functions live in
// their own source file is described by a function of that file, declared here.

#include "runtime/ClassBuilder.h"

namespace quarvel {

class Script;
using ScriptClassBuilder = runtime::ClassBuilder<Script>;

void describeTransitionFactoryStatics(ScriptClassBuilder& b);
// transitionToLayer, setDrawingLayer, setDrawingLayerToActorLayer, setDrawingLayerToSceneLayer.
void describeDrawingTargetStatics(ScriptClassBuilder& b);
// captureScreenshot .. imageFromText, then (after the Base64 constants) toBase64, fromBase64.
void describeImageStatics(ScriptClassBuilder& b);
void describeBase64Statics(ScriptClassBuilder& b);

}  // namespace quarvel
