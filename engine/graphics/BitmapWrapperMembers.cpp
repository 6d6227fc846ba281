// The by-name table of BitmapWrapper.
#include "engine/graphics/BitmapWrapper.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Ref;

namespace {

// The stored imgX/imgY, which a plain by-name write changes without moving the
// wrapper. They sit one level below the wrapper's own entry, whose properties of
// the same names answer accessor reads and writes.
const runtime::ClassInfo& bitmapWrapperStorage() {
    using B = runtime::ClassBuilder<BitmapWrapper>;
    static const runtime::ClassInfo& info = runtime::define<BitmapWrapper>(
        "com.quarvel.graphics.BitmapWrapper.fields", &platform::Sprite::staticClass(),
        [](B& b) { b.field("imgX", &BitmapWrapper::imgX).field("imgY", &BitmapWrapper::imgY); });
    return info;
}

}  // namespace

const runtime::ClassInfo& BitmapWrapper::staticClass() {
    using B = runtime::ClassBuilder<BitmapWrapper>;
    static const runtime::ClassInfo& info = runtime::define<BitmapWrapper>(
        "com.quarvel.graphics.BitmapWrapper", &bitmapWrapperStorage(), [](B& b) {
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 return runtime::make<BitmapWrapper>(runtime::arg(args, 0).as<platform::Bitmap>());
             })
                .field("img", &BitmapWrapper::img)
                .field("offsetX", &BitmapWrapper::offsetX)
                .field("offsetY", &BitmapWrapper::offsetY)
                .property("imgX", &BitmapWrapper::get_imgX, &BitmapWrapper::set_imgX)
                .property("imgY", &BitmapWrapper::get_imgY, &BitmapWrapper::set_imgY)
                .property("smoothing", &BitmapWrapper::get_smoothing, &BitmapWrapper::set_smoothing)
                .method("set_imgX", &BitmapWrapper::set_imgX)
                .method("get_imgX", &BitmapWrapper::get_imgX)
                .method("set_imgY", &BitmapWrapper::set_imgY)
                .method("get_imgY", &BitmapWrapper::get_imgY)
                .method("set_smoothing", &BitmapWrapper::set_smoothing)
                .method("get_smoothing", &BitmapWrapper::get_smoothing)
                .method("setOrigin", &BitmapWrapper::setOrigin);
        });
    return info;
}

}  // namespace quarvel
