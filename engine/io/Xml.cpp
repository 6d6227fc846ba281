/*
 * Parses XML text into documents and reads attributes and child elements as typed values. Typed
 * getters first find the attribute, which either throws or falls back when absent, and then pass
 * its text to the conversions near the end. Separately, each Document registers a life token under
 * its document node in a table shared by the process and guarded by a mutex. lifeOf looks the
 * token up from a node, so that holders of raw node pointers can tell whether the tree still
 * exists.
 */
#include "engine/io/Xml.h"

#include <mutex>
#include <unordered_map>

#include "runtime/Number.h"

namespace quarvel::xml {

namespace {

// The live documents by their document node, for lifeOf.
struct Documents {
    std::mutex lock;
    // Weak entries, so the table never keeps a token alive; the Document holds the only lasting
    // strong reference.
    std::unordered_map<const void*, std::weak_ptr<const int>> byRoot;
};
Documents& documents() {
    static Documents& d = *new Documents;  // never destroyed: documents may outlive static destruction
    return d;
}

}  // namespace

Document::Document() : life_(std::make_shared<const int>(0)) {
    Documents& d = documents();
    const std::lock_guard<std::mutex> hold(d.lock);
    d.byRoot[doc_.internal_object()] = life_;
}

// The entry goes while doc_ still exists, since the body runs before members are destroyed. Left
// behind, it could be found by a later document at the same address.
Document::~Document() {
    Documents& d = documents();
    const std::lock_guard<std::mutex> hold(d.lock);
    d.byRoot.erase(doc_.internal_object());
}

// Climbs to the document node, so any node of one tree gives the same token. The result is copied
// while the lock is held.
std::weak_ptr<const int> lifeOf(Node node) {
    if (!node) return {};
    Documents& d = documents();
    const std::lock_guard<std::mutex> hold(d.lock);
    auto it = d.byRoot.find(node.root().internal_object());
    return it == d.byRoot.end() ? std::weak_ptr<const int>() : it->second;
}

// Never returns null: a failure shows in error() and in ok() being false.
std::unique_ptr<Document> Document::parse(std::string_view text) {
    auto out = std::make_unique<Document>();
    // pugixml copies the buffer; a truncated document reports a status.
    pugi::xml_parse_result result = out->doc_.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        out->error_ = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        // pugixml keeps what it parsed before the error; dropping it makes root() null instead of
        // a partial tree.
        out->doc_.reset();
    } else if (out->doc_.document_element().empty()) {
        out->error_ = "no root element";
    }
    return out;
}

namespace {

// Copied into a string because pugixml wants a terminated name and a string_view need not be
// terminated.
pugi::xml_attribute find(Node node, std::string_view attribute) {
    return node.attribute(std::string(attribute).c_str());
}

// Only an absent attribute throws; one that is present with an empty value passes.
pugi::xml_attribute require(Node node, std::string_view attribute) {
    pugi::xml_attribute a = find(node, attribute);
    if (a.empty()) throw XmlError(std::string(node.name()) + " is missing attribute " + std::string(attribute));
    return a;
}

}  // namespace

bool has(Node node, std::string_view attribute) { return !find(node, attribute).empty(); }

std::string text(Node node, std::string_view attribute) { return require(node, attribute).value(); }
std::int32_t integer(Node node, std::string_view attribute) { return toInt(require(node, attribute).value()); }
double number(Node node, std::string_view attribute) { return toNumber(require(node, attribute).value()); }
bool flag(Node node, std::string_view attribute) { return toFlag(require(node, attribute).value()); }
std::vector<std::string> list(Node node, std::string_view attribute) {
    return split(require(node, attribute).value(), ",");
}

std::string text(Node node, std::string_view attribute, std::string_view fallback) {
    pugi::xml_attribute a = find(node, attribute);
    return a.empty() ? std::string(fallback) : std::string(a.value());
}
// The fallback covers absence only: a present attribute without a number reads 0.
std::int32_t integer(Node node, std::string_view attribute, std::int32_t fallback) {
    pugi::xml_attribute a = find(node, attribute);
    return a.empty() ? fallback : toInt(a.value());
}

Node element(Node node, std::string_view name) {
    Node child = node.child(std::string(name).c_str());
    if (child.empty()) throw XmlError(std::string(node.name()) + " is missing element " + std::string(name));
    return child;
}

std::vector<Node> elements(Node node) {
    std::vector<Node> out;
    // Skips text, comments and other nodes that are not elements.
    for (Node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) out.push_back(c);
    return out;
}

std::int32_t toInt(std::string_view text) { return runtime::parseInt(text).value_or(0); }
double toNumber(std::string_view text) { return runtime::parseFloat(text); }
bool toFlag(std::string_view text) { return text == "true"; }

// Keeps empty pieces: "1,,3" gives "1", "" and "3", and an empty text gives one empty piece, not
// an empty list.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> out;
    // An empty separator would match at start without moving it on, so the loop would never end.
    if (separator.empty()) {
        out.emplace_back(text);
        return out;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

}  // namespace quarvel::xml
