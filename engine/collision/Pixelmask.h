#pragma once
// A mask made from a bitmap. No test examines pixels: every test with it
// reports no collision.

#include "engine/collision/Hitbox.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class Pixelmask : public Hitbox {
    RUNTIME_CLASS()
public:
    // source: a bitmap object (anything with integer width and height fields);
    // anything else is refused with "Invalid Pixelmask source image.".
    explicit Pixelmask(const runtime::Dynamic& source, std::int32_t x = 0, std::int32_t y = 0);

    std::int32_t threshold = 1;

    bool collideMask(Mask& other) override;
    bool collideHitbox(Hitbox& other) override;
    bool collidePixelmask(Pixelmask& other);

    runtime::Ref<runtime::Object> get_data() const { return _data; }
    runtime::Ref<runtime::Object> set_data(const runtime::Ref<runtime::Object>& data);

protected:
    bool check(MaskKind key, Mask& other, bool& found) override;

private:
    runtime::Ref<runtime::Object> _data;
};

}  // namespace quarvel
