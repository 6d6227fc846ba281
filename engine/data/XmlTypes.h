#pragma once
// The XML layer's types, named by the parsing members the descriptions
// declare (io/Xml.h defines them; the parsers live in io/).

namespace pugi {
class xml_node;
}  // namespace pugi

namespace quarvel::xml {
using Node = pugi::xml_node;
class Document;
}  // namespace quarvel::xml
