// Packing of external-account credentials before they are handed to a page: zlib, then Base64.
#include "mainwnd/logic/CredentialPacking.h"

#include <glib.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/GObjectHolders.h"

namespace telvara {

namespace {

// One deflate pass into a buffer of the given size; the compressed bytes, or none when they
// did not fit (needed then holds the size to retry with) or zlib failed (needed stays 0).
std::optional<std::vector<unsigned char>> DeflateInto(std::string_view text, size_t capacity, size_t& needed)
{
    needed = 0;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::vector<unsigned char> output(capacity);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    const int status = deflate(&stream, Z_FINISH);
    if (status == Z_STREAM_END)
        output.resize(stream.total_out);
    else if (status == Z_OK || status == Z_BUF_ERROR)
        needed = deflateBound(&stream, static_cast<uLong>(text.size()));
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return output;
}

bool IsBase64Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::string PackCredential(std::string_view text)
{
    if (text.size() > UINT_MAX / 2)
        return {};
    size_t needed = 0;
    auto compressed = DeflateInto(text, kPackingBufferSize, needed);
    if (!compressed && needed > kPackingBufferSize)
        compressed = DeflateInto(text, needed, needed);
    if (!compressed)
        return {};
    GCharPtr encoded(g_base64_encode(compressed->data(), compressed->size()));
    return encoded ? std::string(encoded.get()) : std::string();
}

std::string UnpackCredential(std::string_view packed)
{
    size_t letters = 0;
    while (letters < packed.size() && IsBase64Letter(packed[letters]))
        ++letters;
    // The decoder works on whole groups of four; the fill is put back so that the bytes of a
    // last partial group are not lost. A single stray letter carries no whole byte.
    std::string base64(packed.substr(0, letters - letters % 4 + (letters % 4 == 1 ? 0 : letters % 4)));
    while (base64.size() % 4 != 0)
        base64.push_back('=');
    if (base64.empty())
        return {};
    gsize decodedLength = 0;
    std::unique_ptr<guchar, GFreeRelease> decoded(g_base64_decode(base64.c_str(), &decodedLength));
    if (!decoded || decodedLength == 0 || decodedLength > UINT_MAX)
        return {};

    z_stream stream{};
    if (inflateInit2(&stream, 15) != Z_OK)
        return {};
    stream.next_in = decoded.get();
    stream.avail_in = static_cast<uInt>(decodedLength);
    std::string output(kPackingBufferSize, '\0');
    int status = Z_OK;
    while (true) {
        stream.next_out = reinterpret_cast<Bytef*>(output.data() + stream.total_out);
        stream.avail_out = static_cast<uInt>(output.size() - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK || stream.avail_out != 0)
            break;
        // One byte beyond the limit tells a text of exactly the limit from a longer one.
        if (output.size() > kUnpackedLimit) {
            status = Z_MEM_ERROR;
            break;
        }
        output.resize(std::min(output.size() * 2, kUnpackedLimit + 1));
    }
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced > kUnpackedLimit)
        return {};
    output.resize(produced);
    return output;
}

} // namespace telvara
