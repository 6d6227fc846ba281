#include "game/level/PathMotion.h"

#include "runtime/Number.h"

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

bool isPoint(const runtime::Ref<runtime::Array>& items) {
    return items && items->length() >= 2 && !std::isnan(itemNumber(items, 0)) && !std::isnan(itemNumber(items, 1));
}

}  // namespace scripts::path
