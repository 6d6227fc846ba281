/*
 * Builds the class entries of the drawing classes by calling each one's staticClass and ignoring
 * the result; Label's entry is made on its first call.
 */
#include "engine/graphics/GraphicsClasses.h"

#include "engine/graphics/BitmapAnimation.h"
#include "engine/graphics/BitmapFont.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/utils/BlendModes.h"
#include "engine/graphics/G.h"
#include "engine/graphics/Label.h"

namespace quarvel {

void registerGraphicsClasses() {
    BlendModes::staticClass();
    BitmapWrapper::staticClass();
    G::staticClass();
    BitmapAnimation::staticClass();
    Label::staticClass();
    graphics::BitmapFont::staticClass();
}

}  // namespace quarvel
