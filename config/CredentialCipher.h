// The letter cipher that protects the remembered user name, password and external-account id.
#pragma once

#include <string>
#include <string_view>

namespace telvara {

// Enciphers bytes of any kind (multi-byte text included) into capital letters, two per byte;
// the first letter of each pair is in A..J. An empty text gives an empty text.
std::string EncipherCredential(std::string_view plain);

// Turns letter pairs back into the plain bytes. A trailing single letter is ignored; bytes that
// are not capital letters go through the same arithmetic without any check, so stored values
// written by other tools decipher exactly as they always have.
std::string DecipherCredential(std::string_view letters);

} // namespace telvara
