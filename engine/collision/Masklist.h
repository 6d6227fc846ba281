#pragma once
// Masks tested together; its own box is the union of its members'.

#include <vector>

#include "engine/collision/Hitbox.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class Masklist : public Hitbox {
    RUNTIME_CLASS()
public:
    Masklist(const std::vector<runtime::Ref<Mask>>& masks = {}, CollisionOwner* parent = nullptr);
    // Members that outlive the list forget it.
    ~Masklist() override;

    bool collide(Mask& other) override;
    bool collideMasklist(Masklist& other) override;
    void assignTo(CollisionOwner* parent) override;
    void update() override;

    runtime::Ref<Mask> add(const runtime::Ref<Mask>& mask);
    runtime::Ref<Mask> remove(const runtime::Ref<Mask>& mask);
    void removeAt(std::int32_t index = 0);
    void removeAll();
    // Null for a list without members or a negative index remainder.
    runtime::Ref<Mask> getMask(std::int32_t index = 0) const;
    std::int32_t get_count() const { return _count; }

    std::vector<runtime::Ref<Mask>> _masks;
    std::vector<runtime::Ref<Mask>> _temp;
    std::int32_t _count = 0;

protected:
    bool check(MaskKind key, Mask& other, bool& found) override;

private:
    void inheritGroup(Mask& m) const;
};

}  // namespace quarvel
