#pragma once
// Gives every contact a key and turns contact begin and end into entries of
// the owners' contact tables, or into region membership for contacts between a
// region and an actor. One listener serves every world.

#include <box2d/box2d.h>

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace quarvel {

class CollisionOwner;

class ContactListener : public b2ContactListener {
public:
    static constexpr std::int32_t MAX_KEY = 5000;

    void BeginContact(b2Contact* contact) override { beginContact(contact); }
    void EndContact(b2Contact* contact) override { endContact(contact); }

    void beginContact(b2Contact* contact);
    // Ends a contact that began; anything else (never began, already ended) is
    // left alone. Owners may call it for their body's contacts before they
    // destroy or rebuild fixtures.
    void endContact(b2Contact* contact);
    // Ends every live contact of the body.
    void endContactsOf(b2Body& body);
    // Forgets the world's contacts without calling owners (world teardown).
    void forgetWorld(b2World& world);

    // The contact's key, or -1 when it is not a live contact.
    std::int32_t keyOf(const b2Contact* contact) const;
    std::size_t liveCount() const noexcept { return live_.size(); }
    // The next key to try (KEY_LOCK).
    std::int32_t keyLock() const noexcept {
        return free_.empty() ? static_cast<std::int32_t>(used_.size()) : free_.front();
    }

    static ContactListener& instance();

private:
    struct Side {
        CollisionOwner* region = nullptr;
        CollisionOwner* actor = nullptr;
    };
    struct Live {
        std::int32_t key;
        Side side;  // as classified when it began
    };
    static Side classify(CollisionOwner* a, CollisionOwner* b);
    std::int32_t takeKey();
    void freeKey(std::int32_t key);
    std::int32_t& regionCount(CollisionOwner* region, CollisionOwner* actor);

    std::unordered_map<const b2Contact*, Live> live_;
    // Free keys in the order they are taken (0..MAX_KEY at start, then each
    // given back at the end): taking and giving back are constant time. Past
    // MAX_KEY only when all 5001 are held.
    std::deque<std::int32_t> free_ = initialFreeKeys();
    std::vector<bool> used_ = std::vector<bool>(MAX_KEY + 1, false);
    static std::deque<std::int32_t> initialFreeKeys();
    struct PairHash {
        std::size_t operator()(const std::pair<CollisionOwner*, CollisionOwner*>& p) const noexcept {
            return std::hash<const void*>()(p.first) * 31u ^ std::hash<const void*>()(p.second);
        }
    };
    std::unordered_map<std::pair<CollisionOwner*, CollisionOwner*>, std::int32_t, PairHash> regionContacts_;
};

}  // namespace quarvel
