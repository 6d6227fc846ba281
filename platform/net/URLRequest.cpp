/*
 * Converts between name/value pairs and their percent-encoded text, and checks URLs. Decoding
 * splits at '&' and '=' before unescaping, so an escaped separator stays inside its name or value;
 * encoding escapes both sides for the same reason. Pairs keep their insertion order, and names
 * stay unique as long as they are added through set.
 */
#include "platform/net/URLRequest.h"

#include <cctype>

namespace platform {

std::string urlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first: '/' is 0x2F and becomes "%2F".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string urlDecode(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // urlEncode writes a space as "%20", but form text may use '+', so both decode to a
            // space; a literal plus must arrive as "%2B".
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() + 0 && value(text[i + 1]) >= 0 && value(text[i + 2]) >= 0) {
            out += static_cast<char>(value(text[i + 1]) * 16 + value(text[i + 2]));
            i += 2;
        } else {
            // A '%' without two hex digits after it is kept as it stands: "100%" stays "100%".
            out += c;
        }
    }
    return out;
}

bool isWebUrl(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

void URLVariables::decode(std::string_view source) {
    while (!source.empty()) {
        const std::size_t amp = source.find('&');
        std::string_view pair = source.substr(0, amp);
        source = amp == std::string_view::npos ? std::string_view() : source.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        set(urlDecode(pair.substr(0, eq)),
            eq == std::string_view::npos ? std::string() : urlDecode(pair.substr(eq + 1)));
    }
}

// A repeated name overwrites its value in place: decoding "a=1&b=2&a=3" into an empty object gives
// a=3, then b=2.
void URLVariables::set(const std::string& name, const std::string& value) {
    for (auto& [n, v] : pairs)
        if (n == name) {
            v = value;
            return;
        }
    pairs.emplace_back(name, value);
}

std::string URLVariables::get(std::string_view name) const {
    for (const auto& [n, v] : pairs)
        if (n == name) return v;
    // An absent name and an empty value look the same to the caller.
    return {};
}

std::string URLVariables::toString() const {
    std::string out;
    for (const auto& [n, v] : pairs) {
        if (!out.empty()) out += '&';
        out += urlEncode(n) + "=" + urlEncode(v);
    }
    return out;
}

}  // namespace platform
