#pragma once
// The union of equal circles as convex pieces that do not overlap, so that
// each pixel under the circles is filled once: every circle keeps the part of
// it that lies in its own cell (the points nearer its centre than any other
// centre). The cells are widened by a hair, so that neighbouring pieces
// overlap by far less than a pixel rather than leave a gap. Also the parts of
// the screen outside the circles (or outside a smaller polygon in each, to be
// drawn before the pieces go over it).

#include <cstdint>
#include <vector>

namespace quarvel {

class BubbleCells {
public:
    struct Pt {
        double x, y;
        bool operator==(const Pt&) const = default;
    };
    using Poly = std::vector<Pt>;

    // The cells of these centres for a screen of width x height; worked out
    // again only when the centres or the size change.
    void update(const std::vector<Pt>& centres, double width, double height);
    // The circles of this radius (as outlines of `sides` corners, the first
    // at angle 0) cut into one convex piece a cell; into `rest`, when given,
    // convex pieces that cover the screen outside the circles: exactly, or
    // outside an octagon within each circle (fewer pieces, for a fill the
    // circles are drawn over).
    void split(double radius, std::int32_t sides, std::vector<Poly>& pieces, std::vector<Poly>* rest,
               bool exactRest) const;
    // Every piece's box: left, top, right, bottom.
    static void bounds(const std::vector<Poly>& pieces, double& x0, double& y0, double& x1, double& y1);

private:
    std::vector<Pt> centres_;
    double width_ = -1, height_ = -1;
    std::vector<Poly> cells_;        // each centre's cell, within a wide margin round the screen
    std::vector<Poly> screenCells_;  // the same within the screen
};

}  // namespace quarvel
