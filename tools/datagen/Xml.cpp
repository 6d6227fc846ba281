/*
 * Builds pugixml nodes and turns numbers, lists and whole documents into text, keeping attributes
 * and values in the order given.
 */
#include "tools/datagen/Xml.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace quarvel::datagen {

pugi::xml_node add(pugi::xml_node parent, const char* name, const Attrs& attrs) {
    pugi::xml_node n = parent.append_child(name);
    for (const auto& [k, v] : attrs) n.append_attribute(k.c_str()).set_value(v.c_str());
    return n;
}

// 3.0 becomes "3" and 0.1 stays "0.1". The 1e15 limit keeps the cast within long long; larger,
// fractional and non-finite values go through to_chars.
std::string num(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        return std::to_string(static_cast<long long>(v));
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string joinInts(const std::vector<int>& values, const char* sep) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += sep;
        out += std::to_string(values[i]);
    }
    return out;
}

std::string text(const pugi::xml_document& doc) {
    std::ostringstream ss;
    doc.save(ss, "  ", pugi::format_indent, pugi::encoding_utf8);
    return ss.str();
}

}  // namespace quarvel::datagen
