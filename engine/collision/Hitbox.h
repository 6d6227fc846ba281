/*
 * Declares a mask with its own integer size and offset, and serves as the base for masks that need
 * a box of their own. Reads and writes of the geometry go through small accessors, and every
 * setter ends in setGeometry so that an owning list hears of the change. Pair tests enter through
 * check, which selects collideHitbox for another plain rectangle.
 */
#pragma once
// An axis-aligned rectangle at an integer offset from its parent's box.

#include "engine/collision/Mask.h"

namespace quarvel {

class Hitbox : public Mask {
    RUNTIME_CLASS()
public:
    Hitbox(std::int32_t width = 1, std::int32_t height = 1, std::int32_t x = 0, std::int32_t y = 0, bool solid = true,
           std::int32_t groupID = 0);

    runtime::Ref<Hitbox> clone() const;
    virtual bool collideHitbox(Hitbox& other);
    bool collideMask(Mask& other) override;
    void update() override;
    void recordOwnBox() override;

    std::int32_t get_x() const { return _x; }
    std::int32_t get_y() const { return _y; }
    std::int32_t get_width() const { return _width; }
    std::int32_t get_height() const { return _height; }
    std::int32_t set_x(std::int32_t v) { return setGeometry(_x, v); }
    std::int32_t set_y(std::int32_t v) { return setGeometry(_y, v); }
    std::int32_t set_width(std::int32_t v) { return setGeometry(_width, v); }
    std::int32_t set_height(std::int32_t v) { return setGeometry(_height, v); }

    // Writing these four directly skips setGeometry, so an owning list keeps its old union box
    // until its update runs.
    std::int32_t _width = 1;
    std::int32_t _height = 1;
    std::int32_t _x = 0;
    std::int32_t _y = 0;

protected:
    // For subclasses, which pass their own kind so that check can tell them from a plain hitbox.
    Hitbox(MaskKind kind, std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y, bool solid,
           std::int32_t groupID);
    bool check(MaskKind key, Mask& other, bool& found) override;
    // The hitbox's box in scene pixels (needs a parent).
    double boxLeft() const;
    double boxTop() const;

private:
    std::int32_t setGeometry(std::int32_t& field, std::int32_t v);
};

}  // namespace quarvel
