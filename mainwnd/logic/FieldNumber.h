// The decimal value of a hidden page field.
#pragma once

#include <string_view>

namespace telvara {

// Leading blanks are skipped, an optional sign and the digits after it are taken, and the
// conversion stops at the first other character. A text without digits gives 0; values beyond
// the range of int give its nearest limit.
int FieldNumber(std::string_view text);

} // namespace telvara
