#pragma once
// Writes game.xml, resources.xml, scenes.xml and behaviors.xml, and every image,
// font and sound file the resources name.

#include <vector>

#include <pugixml.hpp>

#include "tools/datagen/Content.h"
#include "tools/datagen/Output.h"

namespace quarvel::datagen {

struct DataSet;

void writeGameFile(Output& out, const DataSet& set);
void writeResourceList(Output& out, const DataSet& set);
void writeBehaviorList(Output& out, const DataSet& set);
void writeSceneList(Output& out, const DataSet& set);

void writeResourceImages(Output& out, const DataSet& set);
void writeFonts(Output& out, const DataSet& set);
void writeSounds(Output& out, const DataSet& set);
void writeJoystickImages(Output& out);

// <snippets> with one child per behaviour and one per attribute value.
void writeSnippets(pugi::xml_node parent, const std::vector<Snippet>& snippets);

}  // namespace quarvel::datagen
