// The folder the demo service serves pages from, and the safe mapping of request paths into it.
#include "service/StaticRoot.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace telvara {

namespace fs = std::filesystem;

StaticRoot::StaticRoot(fs::path root)
{
    std::error_code error;
    m_root = fs::weakly_canonical(fs::absolute(std::move(root)), error);
    // A trailing separator would leave an empty last element and break the prefix test below.
    if (!m_root.has_filename())
        m_root = m_root.parent_path();
}

std::optional<fs::path> StaticRoot::Resolve(std::string_view requestPath) const
{
    if (requestPath.empty() || requestPath.front() != '/')
        return std::nullopt;
    if (requestPath.find('\\') != std::string_view::npos || requestPath.find('\0') != std::string_view::npos)
        return std::nullopt;

    fs::path relative;
    size_t start = 1;
    while (start <= requestPath.size()) {
        size_t end = requestPath.find('/', start);
        if (end == std::string_view::npos)
            end = requestPath.size();
        const std::string_view segment = requestPath.substr(start, end - start);
        // Empty segments ("//") are skipped; anything starting with a dot (".", "..", ".git") is refused.
        if (!segment.empty()) {
            if (segment.front() == '.')
                return std::nullopt;
            relative /= fs::path(std::string(segment));
        }
        start = end + 1;
    }
    if (relative.empty() || requestPath.back() == '/')
        relative /= "index.html";

    std::error_code error;
    const fs::path candidate = fs::weakly_canonical(m_root / relative, error);
    if (error)
        return std::nullopt;
    // The real location must still be inside the root: a symbolic link must not lead out of it.
    auto [rootEnd, candidateEnd] = std::mismatch(m_root.begin(), m_root.end(), candidate.begin(), candidate.end());
    if (rootEnd != m_root.end())
        return std::nullopt;
    if (!fs::is_regular_file(candidate, error))
        return std::nullopt;
    return candidate;
}

std::string StaticRoot::MimeTypeFor(const fs::path& file)
{
    static const std::array<std::pair<const char*, const char*>, 11> types{{
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".json", "application/json; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".gif", "image/gif"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
    }};
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [suffix, type] : types) {
        if (extension == suffix)
            return type;
    }
    return "application/octet-stream";
}

} // namespace telvara
