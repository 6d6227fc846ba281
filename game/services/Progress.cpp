/*
 * Holds the one shared table of progress hooks, built at first use.
 */
#include "game/services/Progress.h"

namespace scripts {

Progress& Progress::link() {
    static Progress progress;
    return progress;
}

}  // namespace scripts
