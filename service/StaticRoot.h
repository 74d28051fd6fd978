// The folder the demo service serves pages from, and the safe mapping of request paths into it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace telvara {

class StaticRoot {
public:
    explicit StaticRoot(std::filesystem::path root);

    // Maps an already percent-decoded request path ("/index.html", "/css/site.css") to a regular file
    // inside the root. "/" gives index.html. Paths with "..", backslashes, NUL bytes or hidden
    // segments, and paths whose real location (after symbolic links) lies outside the root, give
    // std::nullopt.
    std::optional<std::filesystem::path> Resolve(std::string_view requestPath) const;

    const std::filesystem::path& Root() const { return m_root; }

    static std::string MimeTypeFor(const std::filesystem::path& file);

private:
    std::filesystem::path m_root;
};

} // namespace telvara
