#include "engine/graphics/GraphicsClasses.h"

#include "engine/graphics/BitmapWrapper.h"

namespace quarvel {

void registerGraphicsClasses() {
    BitmapWrapper::staticClass();
}

}  // namespace quarvel
