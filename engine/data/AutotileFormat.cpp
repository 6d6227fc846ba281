/*
 * Reduces a list of corner sets, one per mask, to its distinct pieces and records which piece each
 * mask uses. The constructor numbers the pieces and then fills them in, and cornersFor goes from
 * mask to piece to corners.
 */
#include "engine/data/AutotileFormat.h"

#include <map>
#include <utility>

#include "runtime/ClassBuilder.h"
#include "runtime/IntList.h"

namespace quarvel {

using runtime::ClassBuilder;
using runtime::Dynamic;
using runtime::Ref;

Corners::Corners(Ref<platform::Point> tl, Ref<platform::Point> tr, Ref<platform::Point> bl, Ref<platform::Point> br)
    : tl(std::move(tl)), tr(std::move(tr)), bl(std::move(bl)), br(std::move(br)) {}

std::string Corners::toString() const {
    // A missing corner prints as "null" and is not dereferenced.
    auto text = [](const Ref<platform::Point>& p) { return p ? p->toString() : std::string("null"); };
    return "TL: " + text(tl) + ", TR: " + text(tr) + ", BL: " + text(bl) + ", BR: " + text(br);
}

AutotileFormat::AutotileFormat(std::string name, std::int32_t id, std::int32_t tilesAcross, std::int32_t tilesDown,
                               const std::vector<Ref<Corners>>& corners)
    : name(std::move(name)), id(id), tilesAcross(tilesAcross), tilesDown(tilesDown) {
    animIndex.assign(MASKS, 0);
    std::map<const Corners*, std::int32_t> seen;
    std::int32_t next = 0;
    // Masks past the end of the list get a null reference, so they all share one piece.
    auto entry = [&](std::int32_t mask) -> Ref<Corners> {
        auto i = static_cast<std::size_t>(mask);
        return i < corners.size() ? corners[i] : Ref<Corners>();
    };
    for (std::int32_t mask = 0; mask < MASKS; ++mask) {
        // Sets are matched by address, so two objects with equal points count as two pieces. A
        // list A, B, A gives indexes 0, 1, 0, and the masks after it get 2.
        const Corners* c = entry(mask).get();
        auto it = seen.find(c);
        if (it != seen.end()) {
            animIndex[static_cast<std::size_t>(mask)] = it->second;
        } else {
            animIndex[static_cast<std::size_t>(mask)] = next;
            seen.emplace(c, next++);
        }
    }
    // The last mask supplies the default.
    defaultAnimationIndex = animIndex[MASKS - 1];
    autotileArrayLength = next;
    animCorners.assign(static_cast<std::size_t>(next), {});
    // Masks that share a piece write the same reference to its slot, so the order of writing does
    // not matter.
    for (std::int32_t mask = 0; mask < MASKS; ++mask)
        animCorners[static_cast<std::size_t>(animIndex[static_cast<std::size_t>(mask)])] = entry(mask);
}

Ref<Corners> AutotileFormat::cornersFor(std::int32_t mask) const {
    // A mask outside 0 to MASKS - 1 gives null, as does one whose corner set was null.
    if (mask < 0 || mask >= MASKS) return {};
    auto piece = static_cast<std::size_t>(animIndex[static_cast<std::size_t>(mask)]);
    return piece < animCorners.size() ? animCorners[piece] : Ref<Corners>();
}

}  // namespace quarvel
