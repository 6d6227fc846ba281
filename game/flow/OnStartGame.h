#pragma once
// The scene script that starts the game's services in a fixed order: the
// achievements, the store service (which names the stored records), the
// analytics holder and the gamepad mapping.

#include "engine/script/Script.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace scripts {

class MyAssets;

class OnStartGame : public quarvel::SceneScript {
    RUNTIME_CLASS()
public:
    OnStartGame();

    void init() override;
    void onUpdate(double elapsed);
    void onDraw(const runtime::Dynamic& g, double x, double y);
    void update(double elapsed);
    void draw(const runtime::Dynamic& g, double x, double y);
};

// A generated holder nothing creates or reads.
class MyScripts : public runtime::Object {
    RUNTIME_CLASS()
public:
    runtime::Ref<quarvel::Script> s;
    runtime::Ref<MyAssets> a;
};

}  // namespace scripts
