// quarvel-plan <level file | scene id>: the least gravity turns of a route
// that takes every star and reaches the exit, the route as moves and as key
// input with each key's room (steps early and late), the route a person plans
// with slack for early and late keys, and whether the walk keys alone finish
// the level.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/planner/Planner.h"

using namespace quarvel::planner;

namespace {
// Shared by the margin search and the least margin taken from it, so both work with the same
// limit.
constexpr int kMarginCap = 20;
}

// Exit codes: 0 when the main route is found, 3 when there is none, 1 when no world could be
// built, 2 without an argument.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quarvel-plan <level file | scene id>\n");
        return 2;
    }
    const std::string what = argv[1];
    std::string error;
    // An argument of digits alone is a scene id, so a level file with such a name has to be given
    // with a path, as in "./12".
    const bool number = what.find_first_not_of("0123456789") == std::string::npos;
    const LevelWorld world = number ? worldOfScene(std::atoi(what.c_str()), error) : worldOfFile(what, error);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const Planner planner(world);
    const PlayerState start = planner.restingStart();
    std::printf("level %s (scene %d): %d x %d cells, %d stars, %d bricks\n", world.source.c_str(), world.scene,
                world.cols, world.rows, world.stars, world.bricks);
    for (const std::string& type : world.unmodelled) std::printf("not modelled: %s\n", type.c_str());
    std::printf("start: cell %d,%d at rest at step %lld\n", start.cellX(), start.cellY(),
                static_cast<long long>(start.step));
    // Prints one plan. The margins are computed from the same start state as the plan, because its
    // key steps count from there.
    const auto show = [&](const char* what, const Plan& plan) {
        if (!plan.found) {
            std::printf("%s: no route (states searched %lld)\n", what, static_cast<long long>(plan.states));
            return;
        }
        std::printf("%s: T %d, %zu moves, exit at %.2f s, states searched %lld\n", what, plan.turns, plan.moves.size(),
                    plan.endStep / 100.0, static_cast<long long>(plan.states));
        const std::vector<KeyMargin> margins = planner.margins(start, plan, kMarginCap);
        for (std::size_t i = 0; i < plan.moves.size(); ++i) {
            std::printf("  %s", describe(plan.moves[i]).c_str());
            // Margins name their move by index, so each is printed beside the move it belongs to,
            // and a move may have several or none.
            for (const KeyMargin& k : margins)
                if (k.move == static_cast<int>(i))
                    std::printf("  [%s %s: -%d +%d]", keyName(k.key), k.release ? "up" : "down", k.early, k.late);
            std::printf("\n");
        }
        std::printf("keys:");
        for (const KeyInput& k : plan.keys)
            std::printf(" %s@%lld-%lld", keyName(k.key), static_cast<long long>(k.press), static_cast<long long>(k.release));
        const LeastMargin least = leastMargin(margins, kMarginCap);
        std::printf("\nleast margin: %d steps, %s\n", least.steps, least.key.c_str());
    };
    const Plan plan = planner.plan(start);
    show("route", plan);
    // personPlan reports its level of slack here. The value picks one of the three texts below, so
    // it must stay between 0 and 2, and a new level needs a new text.
    int slack = 0;
    const Plan person = planner.personPlan(start, {}, &slack);
    static const char* slacks[] = {"keys early and late land in the planned cell", "keys early and late live",
                                   "no slack left"};
    show((std::string("a person's route (") + slacks[slack] + ")").c_str(), person);
    // A looser question than the route above: gravity turns are off and stars may be left behind.
    PlanOptions walkOnly;
    walkOnly.turns = false;
    walkOnly.allStars = false;
    const Plan walk = planner.plan(start, walkOnly);
    std::printf("walk keys alone: %s (states searched %lld)\n", walk.found ? "FINISH the level" : "do not finish",
                static_cast<long long>(walk.states));
    // Only the first route decides the exit code; the person's route and the walk result are just
    // printed.
    return plan.found ? 0 : 3;
}
