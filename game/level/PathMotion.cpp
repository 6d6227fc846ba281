#include "game/level/PathMotion.h"

#include <algorithm>

#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts::path {

runtime::Ref<runtime::Array> itemsOf(const runtime::Dynamic& entry) {
    auto items = runtime::make<runtime::Array>();
    if (entry.isNull()) return items;
    const std::string text = entry.toString();
    std::size_t from = 0;
    for (;;) {
        const auto comma = text.find(',', from);
        items->push(runtime::Dynamic(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
        if (comma == std::string::npos) return items;
        from = comma + 1;
    }
}

double itemNumber(const runtime::Ref<runtime::Array>& items, std::int32_t i) {
    if (!items || i >= items->length()) return std::nan("");
    const runtime::Dynamic item = items->get(i);
    if (item.isNumber()) return item.toFloat();
    return item.isString() ? runtime::parseFloat(item.stringValue()) : std::nan("");
}

void traceUnusableSpeed(std::vector<std::int32_t>& traced, const char* behavior, std::int32_t node, double speed) {
    if (std::find(traced.begin(), traced.end(), node) != traced.end()) return;
    traced.push_back(node);
    QTRACE(std::string(behavior) + ": the speed toward node " + std::to_string(node) + " is " +
           runtime::numberToString(speed) + ", which gives no velocity; the actor stands still");
}

bool isPoint(const runtime::Ref<runtime::Array>& items) {
    return items && items->length() >= 2 && !std::isnan(itemNumber(items, 0)) && !std::isnan(itemNumber(items, 1));
}

}  // namespace scripts::path
