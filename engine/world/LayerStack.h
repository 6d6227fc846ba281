#pragma once
// The scene's layers once loaded: look-ups by id and name, actors moved in
// and out of layers, reordering, inserting and removing layers. The layers
// are the children of the scene's container (the engine's `master`), back to
// front; the tables are the scene state's.

#include <cstdint>
#include <string>

#include "engine/world/ActorHost.h"
#include "runtime/Dynamic.h"

namespace platform {
class Sprite;
}  // namespace platform

namespace quarvel {

class Actor;
class RegularLayer;

class LayerStack {
public:
    // `master` is the container the layers are put in; it may be null (no
    // display stack yet) and change, so the stack reads it where it lives.
    LayerStack(ActorHost& host, const runtime::Ref<platform::Sprite>& master) : host_(host), master_(master) {}
    LayerStack(const LayerStack&) = delete;
    LayerStack& operator=(const LayerStack&) = delete;

    // Scene loading: fills the container with the scene's layers back to
    // front (file orders count from the front), picks the bottom, middle and
    // top interactive layers and resets the scene's animated tiles.
    void load();

    // Layer references: kind 0 looks the text up as an id, any other kind as a name.
    runtime::Ref<RegularLayer> getLayer(std::int32_t kind, const std::string& ref) const;
    void moveToLayer(const runtime::Ref<Actor>& a, std::int32_t kind, const std::string& ref);
    void sendToBack(const runtime::Ref<Actor>& a);
    void bringToFront(const runtime::Ref<Actor>& a);
    // One interactive layer behind or in front of the actor's.
    void sendBackward(const runtime::Ref<Actor>& a);
    void bringForward(const runtime::Ref<Actor>& a);
    // Out of (into) the actor container of the layer; an unknown id is traced
    // and the default group taken.
    void removeActorFromLayer(const runtime::Ref<Actor>& a, std::int32_t layerID);
    void moveActorToLayer(const runtime::Ref<Actor>& a, std::int32_t layerID);

    std::int32_t getNumberOfActorsWithinLayer(std::int32_t kind, const std::string& ref) const;
    std::int32_t getNumberOfLayers() const;
    // -1 (traced) for a reference that names no layer.
    std::int32_t getOrderOfLayer(std::int32_t kind, const std::string& ref) const;
    void moveLayerToOrder(std::int32_t kind, const std::string& ref, std::int32_t order);
    std::int32_t getNextLayerID() const;
    void insertLayer(const runtime::Ref<RegularLayer>& layer, std::int32_t order);
    void removeLayer(const runtime::Ref<RegularLayer>& layer);
    // Orders, layersToDraw and the top, middle and bottom layers from the container's children.
    void refreshLayers();
    // y null: the same as x.
    void setScrollFactor(std::int32_t layerID, double x, const runtime::Dynamic& y = runtime::Dynamic());

    // Layer ids of the front-most, back-most and middle interactive layers (0 for none).
    std::int32_t getTopLayer() const;
    std::int32_t getBottomLayer() const;
    std::int32_t getMiddleLayer() const;

private:
    SceneState& state() const { return host_.state(); }
    void stepLayer(const runtime::Ref<Actor>& a, std::int32_t step);
    std::int32_t idAtOrder(std::int32_t order) const;

    ActorHost& host_;
    const runtime::Ref<platform::Sprite>& master_;
};

}  // namespace quarvel
