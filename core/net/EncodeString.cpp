#include "core/common/CommonHelper.h"
#include "platform/net/Url.h"

// Every byte outside the unreserved set is escaped, so "&", "=", "+" and "/" in a value
// can never split or change a form field.
std::string CommonHelper::encodeString(std::string_view text) { return net::percentEncode(text, net::kUnreserved); }
