#pragma once
// Registry entries of the drawing classes (drawing interface, bitmap animations,
// blend modes, bitmap wrapper, labels, fixed-grid text).

namespace quarvel {

void registerGraphicsClasses();

}  // namespace quarvel
