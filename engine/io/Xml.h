#pragma once
// Reading the game's XML data files on pugixml. Attributes are texts converted
// where they are used: an integer without a number reads 0, a number without
// one reads NaN, a flag is true exactly for the text "true", a list is the text
// split at every "," without trimming. The required forms raise an XmlError
// ("<node> is missing attribute <a>" / "<node> is missing element <e>").

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "runtime/Error.h"

namespace quarvel::xml {

// A reading error; a ScriptError, so the engine's guards trace it and go on.
class XmlError : public runtime::ScriptError {
public:
    using runtime::ScriptError::ScriptError;
};

using Node = pugi::xml_node;

// A parsed document. `root()` is null when the text was not a whole XML
// document (empty, truncated, not XML): `error()` then says why.
class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    static std::unique_ptr<Document> parse(std::string_view text);
    Node root() const { return doc_.document_element(); }
    bool ok() const { return !root().empty(); }
    const std::string& error() const { return error_; }

private:
    pugi::xml_document doc_;
    std::string error_;
    // Expires with the document (see lifeOf).
    std::shared_ptr<const int> life_;
};

// What expires when the document holding the node is destroyed; an expired
// one for a node of no live document (or no node).
std::weak_ptr<const int> lifeOf(Node node);

bool has(Node node, std::string_view attribute);

// Required attributes.
std::string text(Node node, std::string_view attribute);
std::int32_t integer(Node node, std::string_view attribute);
double number(Node node, std::string_view attribute);
bool flag(Node node, std::string_view attribute);
std::vector<std::string> list(Node node, std::string_view attribute);

// Optional attributes: the fallback when absent.
std::string text(Node node, std::string_view attribute, std::string_view fallback);
std::int32_t integer(Node node, std::string_view attribute, std::int32_t fallback);

// The first child element of that name; required.
Node element(Node node, std::string_view name);
// Child elements in document order, whatever their names.
std::vector<Node> elements(Node node);

// The conversions by themselves.
std::int32_t toInt(std::string_view text);
double toNumber(std::string_view text);
bool toFlag(std::string_view text);
std::vector<std::string> split(std::string_view text, std::string_view separator);

}  // namespace quarvel::xml
