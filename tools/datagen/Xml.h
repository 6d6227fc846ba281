#pragma once
// Small helpers for building the data files with pugixml: attributes in the
// order given, numbers in one fixed text form.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace quarvel::datagen {

using Attrs = std::vector<std::pair<std::string, std::string>>;

// Appends <name a="..." .../> to parent and returns it.
pugi::xml_node add(pugi::xml_node parent, const char* name, const Attrs& attrs = {});

// Shortest text that reads back to the same double; integral values have no point.
std::string num(double v);
inline std::string num(int v) { return std::to_string(v); }
inline std::string flag(bool b) { return b ? "true" : "false"; }
// "1,2,3"
std::string joinInts(const std::vector<int>& values, const char* sep = ",");

// The document as UTF-8 text with a declaration and two-space indentation.
std::string text(const pugi::xml_document& doc);

}  // namespace quarvel::datagen
