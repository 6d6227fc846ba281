#pragma once
// Reads "actor" elements: the actor type with its body definition and the
// behaviour values of its snippets.

#include "engine/io/AbstractReader.h"
#include "engine/data/Attribute.h"
#include "engine/data/ActorType.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class ActorTypeReader : public AbstractReader {
    RUNTIME_CLASS()
public:
    runtime::Ref<Resource> read(std::int32_t ID, std::int32_t atlasID, std::string type, std::string name,
                                xml::Node xml) override;

    // Behaviour id text -> BehaviorInstance, for the enabled snippets.
    static runtime::Ref<runtime::Map> readBehaviors(xml::Node xml);
    static runtime::Ref<BehaviorInstance> readBehavior(xml::Node xml);
    // Items inserted at their `order` into the list built so far.
    static runtime::Ref<runtime::Array> readList(xml::Node xml);
    static runtime::Ref<runtime::Map> readMap(xml::Node xml);
};

}  // namespace quarvel
