#pragma once
// Writes game.xml, resources.xml, scenes.xml and behaviors.xml, and every image,
// font and sound file the resources name.

#include <vector>

#include <pugixml.hpp>

#include "tools/datagen/Content.h"
#include "tools/datagen/Output.h"

namespace quarvel::datagen {

void writeGameFile(Output& out);
void writeResourceList(Output& out);
void writeBehaviorList(Output& out);
void writeSceneList(Output& out);

void writeResourceImages(Output& out);
void writeFonts(Output& out);
void writeSounds(Output& out);
void writeJoystickImages(Output& out);

// <snippets> with one child per behaviour and one per attribute value.
void writeSnippets(pugi::xml_node parent, const std::vector<Snippet>& snippets);

}  // namespace quarvel::datagen
