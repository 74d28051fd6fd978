// A port on 127.0.0.1 where nothing listens, for addresses that must be refused.
#pragma once

#include <optional>

namespace telvara::testing {

// A port on 127.0.0.1 that nothing listens on at this moment; none when the system gives none.
std::optional<int> FreeLocalPort();

// Such a port for an address that must be refused; throws (failing the test) when there is none.
int RefusedPort();

} // namespace telvara::testing
