#pragma once
// An HTTP request: URL, method and data. Data are URL variables (sent as a
// form, or appended to the query string of a GET) or plain text (the body).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Dynamic.h"

namespace platform {

// Name/value pairs in the form "a=1&b=two", percent-encoded on the wire.
class URLVariables : public runtime::Object {
public:
    URLVariables() = default;
    // Parses pairs joined by '&'; a pair without '=' has an empty value.
    explicit URLVariables(std::string_view source) { decode(source); }
    void decode(std::string_view source);
    void set(const std::string& name, const std::string& value);
    std::string get(std::string_view name) const;
    // The encoded form.
    std::string toString() const override;

    std::vector<std::pair<std::string, std::string>> pairs;
};

class URLRequest : public runtime::Object {
public:
    explicit URLRequest(std::string url = {}) : url(std::move(url)) {}
    std::string url;
    std::string method = "GET";  // "GET" or "POST"
    // Null, a URLVariables object, or anything else sent as its text.
    runtime::Dynamic data;
    std::string contentType = "application/x-www-form-urlencoded";
};

// Percent-encoding of one component (unreserved characters kept).
std::string urlEncode(std::string_view text);
std::string urlDecode(std::string_view text);
// Only http:// and https:// URLs without control characters or spaces.
bool isWebUrl(std::string_view url);

}  // namespace platform
