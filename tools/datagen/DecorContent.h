#pragma once
// The level's decoration and signs: ravens, fluttering creatures, hint signs,
// arrows, plates and labelled signs: their behaviours, actor types, sprites,
// art, group and collision pairs.

namespace quarvel::datagen {

struct DataSet;

// Actor type ids (each sprite is the type's id + 1).
namespace decor_types {
// Two hints: HINT shows the keys W and S (gravity up and down), HINT_SIDES
// the keys A and D (gravity left and right).
constexpr int RAVEN = 375, CREATURE = 377, HINT = 379, ARROW = 381, PLATE = 383, LABEL_SIGN = 385, HINT_SIDES = 387;
}

// Behaviour ids (the generated ones carry theirs in their class names).
namespace decor_behaviors {
constexpr int PLATE = 75, ARROW = 80, SHOW_LABEL = 98, BIRD = 160, MOUSE_FLY = 161, SHOW_HINT = 162;
}

// The labelled signs' own group; it collides with the players.
constexpr int SIGNS_GROUP = 15;

// Adds the tables to the game's data set (before its atlas lists its members),
// and then the art (once the set's own art is in place).
void addDecor(DataSet& set);
void addDecorArt(DataSet& set);

}  // namespace quarvel::datagen
