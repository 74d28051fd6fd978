// Reading the packed external-account credential (zlib stream in Base64) that the client hands to pages.
#include "service/PackedCredential.h"

#include <zlib.h>

#include <vector>

namespace telvara {

namespace {

// The six bits a Base64 character stands for; none for a character outside the alphabet.
std::optional<int> Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return std::nullopt;
}

std::vector<unsigned char> DecodeBase64(std::string_view text)
{
    std::vector<unsigned char> bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const std::optional<int> value = Base64Value(c);
        if (!value)
            break;
        buffer = (buffer << 6) | static_cast<unsigned>(*value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    return bytes;
}

} // namespace

std::optional<std::string> UnpackCredentialText(std::string_view packed, size_t maxBytes)
{
    std::vector<unsigned char> compressed = DecodeBase64(packed);
    if (compressed.empty())
        return std::nullopt;

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = compressed.data();
    stream.avail_in = static_cast<uInt>(compressed.size());

    std::string out;
    unsigned char chunk[4096];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - stream.avail_out);
        if (out.size() > maxBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            // The input ended before the stream did: a truncated credential.
            status = Z_DATA_ERROR;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

} // namespace telvara
