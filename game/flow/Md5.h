#pragma once
// MD5 of a byte string (the stored progress's checksum), as 32 lowercase hex
// digits.

#include <string>
#include <string_view>

namespace scripts {

std::string md5Hex(std::string_view bytes);

}  // namespace scripts
