#pragma once
// Settings of the outside-service statics of Script.

#include <cstddef>
#include <string>

namespace quarvel::services {

// The address of the share page that Script::simpleTweet opens (its path
// /home and the query key status are added). Empty by default: no service is
// built in, and simpleTweet then opens nothing. The build setting
// QUARVEL_SHARE_PAGE_ADDRESS gives the start value; the game may set another.
const std::string& shareAddress();
void setShareAddress(std::string address);

// The longest part of an answer that defaultURLHandler writes to the trace.
inline constexpr std::size_t kTracedAnswerBytes = 1024;

// Text for a trace line: control characters escaped (\n, \r, \t, \xHH) and
// cut after `limit` bytes of the input (at a character boundary), with the
// number of bytes left out.
std::string traceSafe(const std::string& text, std::size_t limit = kTracedAnswerBytes);

}  // namespace quarvel::services
