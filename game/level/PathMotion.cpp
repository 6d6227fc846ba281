/*
 * Turns path entries written as text, such as "10,20,3", into nodes with numbers. An entry is
 * split at its commas and read item by item; an item that is absent or is no number becomes NaN
 * instead of stopping the load. NodeList keeps the entries and their nodes side by side under the
 * same index, so its constructor, add and clear treat both lists together.
 */
#include "game/level/PathMotion.h"

#include <algorithm>

#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts::path {

// A null entry gives no items, but an empty text gives one empty item. Empty places are kept, so
// "10,,3" gives "10", "" and "3" and later items keep their index.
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
    // Each node number is traced once per list, so a speed that stays unusable does not fill the
    // trace at every step.
    if (std::find(traced.begin(), traced.end(), node) != traced.end()) return;
    traced.push_back(node);
    QTRACE(std::string(behavior) + ": the speed toward node " + std::to_string(node) + " is " +
           runtime::numberToString(speed) + ", which gives no velocity; the actor stands still");
}

Node nodeOf(const runtime::Dynamic& entry) {
    Node node;
    node.items = itemsOf(entry);
    node.x = itemNumber(node.items, 0);
    node.y = itemNumber(node.items, 1);
    node.speed = itemNumber(node.items, 2);
    // Read only when a fourth item exists, so a shorter entry keeps the default pause of Node
    // rather than getting NaN.
    if (node.items->length() > 3) node.pause = itemNumber(node.items, 3);
    node.angle = itemNumber(node.items, 4);
    return node;
}

runtime::Ref<runtime::Array> itemsCopy(const Node& node) {
    return node.items ? runtime::make<runtime::Array>(node.items->items) : runtime::make<runtime::Array>();
}

NodeList::NodeList() : entries_(runtime::make<runtime::Array>()) {}

NodeList::NodeList(const runtime::Ref<runtime::Array>& entries) : entries_(entries) {
    // A null array gives an empty list; clear and add create the array when it is first needed.
    if (!entries_) return;
    nodes_.reserve(entries_->items.size());
    for (const runtime::Dynamic& entry : entries_->items) nodes_.push_back(nodeOf(entry));
}

const Node* NodeList::at(std::int32_t i) const {
    return i >= 0 && i < length() ? &nodes_[static_cast<std::size_t>(i)] : nullptr;
}

void NodeList::clear() {
    if (!entries_) entries_ = runtime::make<runtime::Array>();
    // Emptied in place: the array handed to the constructor is this same one, so its other holders
    // see it empty too.
    entries_->items.clear();
    nodes_.clear();
}

namespace {

// What a node number's text reads back as.
double asWritten(double v) { return std::isfinite(v) ? v : std::nan(""); }

}  // namespace

// The node is filled from the numbers without parsing the text again: add(10, 20, 3, 0) stores the
// entry "10,20,3,0" and the same four values. An infinite value becomes NaN, to match what its
// text would read back as.
std::string NodeList::add(double x, double y, double speed, double pause) {
    Node node;
    node.items = runtime::make<runtime::Array>();
    std::string entry;
    for (double v : {x, y, speed, pause}) {
        const std::string text = numberText(v);
        node.items->push(runtime::Dynamic(text));
        entry += entry.empty() ? text : "," + text;
    }
    node.x = asWritten(x);
    node.y = asWritten(y);
    node.speed = asWritten(speed);
    node.pause = asWritten(pause);
    if (!entries_) entries_ = runtime::make<runtime::Array>();
    entries_->push(runtime::Dynamic(entry));
    nodes_.push_back(std::move(node));
    return entry;
}

}  // namespace scripts::path
