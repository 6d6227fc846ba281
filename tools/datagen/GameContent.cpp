#include "tools/datagen/DataSet.h"

// The game's own data: for now the fixture's tables under the game's name.

namespace quarvel::datagen {

const DataSet& gameSet() {
    static const DataSet set = [] {
        DataSet s = fixtureSet();
        s.name = "game";
        return s;
    }();
    return set;
}

}  // namespace quarvel::datagen
