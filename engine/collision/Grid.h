#pragma once
// A grid of solid and empty tiles; the corner of cell (0, 0) is at scene (0, 0).

#include <vector>

#include "engine/collision/Hitbox.h"

namespace quarvel {

class Pixelmask;

class Grid : public Hitbox {
    RUNTIME_CLASS()
public:
    // Sizes in pixels; a size of 0 or less is refused with a ScriptError.
    Grid(std::int32_t width, std::int32_t height, std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t x = 0,
         std::int32_t y = 0);

    bool usePositions = false;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    // One list per row; a cell past the end of its row reads as empty.
    std::vector<std::vector<bool>> data;
    double tileW = 0;
    double tileH = 0;

    std::int32_t get_tileWidth() const { return static_cast<std::int32_t>(tileW); }
    std::int32_t get_tileHeight() const { return static_cast<std::int32_t>(tileH); }

    bool checkTile(std::int32_t column, std::int32_t row) const;
    void setTile(std::int32_t column = 0, std::int32_t row = 0, bool solid = true);
    void clearTile(std::int32_t column = 0, std::int32_t row = 0) { setTile(column, row, false); }
    bool getTile(std::int32_t column = 0, std::int32_t row = 0) const;
    void setRect(std::int32_t column = 0, std::int32_t row = 0, std::int32_t width = 1, std::int32_t height = 1,
                 bool solid = true);
    void clearRect(std::int32_t column = 0, std::int32_t row = 0, std::int32_t width = 1, std::int32_t height = 1) {
        setRect(column, row, width, height, false);
    }

    bool collideMask(Mask& other) override;
    bool collideHitbox(Hitbox& other) override;
    bool collidePixelmask(Pixelmask& other);

    // The first solid cell under the box (left, top, width, height) by rows then
    // columns; false when none.
    bool firstSolidCell(double left, double top, double width, double height, std::int32_t& column,
                        std::int32_t& row) const;

protected:
    bool check(MaskKind key, Mask& other, bool& found) override;

private:
    bool cell(std::int32_t column, std::int32_t row) const;
    std::int32_t toCell(std::int32_t v, double size) const {
        return usePositions ? static_cast<std::int32_t>(v / size) : v;
    }
};

}  // namespace quarvel
