// The masked form of a secret.
#include "diag/Secret.h"

namespace telvara {

std::string MaskedText(size_t length)
{
    return "******(" + std::to_string(length) + ")";
}

} // namespace telvara
