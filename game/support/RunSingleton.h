#pragma once
// The game's objects of the run (the level table, the achievements, the store
// connection, ...): one each, made and initialised on first use, kept across
// scenes. A class derives from RunSingleton<Self> and defines `init()`; one that
// holds more than a reference (a timer, a pump) also defines `onReset()`, which
// a reset runs before it forgets the object.

#include "runtime/Object.h"

namespace scripts {

template <class T>
class RunSingleton {
public:
    static runtime::Ref<T> instance;

    static runtime::Ref<T> getInstance() {
        if (!instance) {
            instance = runtime::make<T>();
            instance->init();
        }
        return instance;
    }

    // Forgets the object, as a new process starts (tests).
    static void resetForTesting() {
        if (instance) instance->onReset();
        instance = nullptr;
    }

    void onReset() {}
};

template <class T>
runtime::Ref<T> RunSingleton<T>::instance;

}  // namespace scripts
