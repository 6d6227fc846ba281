/*
 * Answers stage lookups from the current application first and from the inherited lookup
 * otherwise, and registers the class under the name that start-up creates it by when Universal has
 * no static main.
 */
#include "app/DocumentClass.h"

#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "runtime/ClassBuilder.h"

DocumentClass::DocumentClass() = default;
DocumentClass::~DocumentClass() = default;

platform::Stage* DocumentClass::documentStage() const {
    if (auto* app = platform::Application::current(); app && app->stage()) return app->stage().get();
    return Universal::documentStage();
}

const runtime::ClassInfo& DocumentClass::staticClass() {
    using B = runtime::ClassBuilder<DocumentClass>;
    static const runtime::ClassInfo& info =
        runtime::define<DocumentClass>("DocumentClass", &Universal::staticClass(), [](B& b) { b.constructor<>(); });
    return info;
}
