// Reading and writing proxy.ini.
#include "config/ProxyFile.h"

#include "config/DataPaths.h"
#include "platform/files/IniDocument.h"

#include <filesystem>

namespace telvara {

namespace {

// Section holding mode, url and bypass; the remembered section keeps proxy user names keyed by
// HostKey, and saving one section leaves the other as it was.
constexpr std::string_view kSection = "proxy";
constexpr std::string_view kRememberedSection = "remembered";

// System, and any value outside the three named ones, is written as "system", which
// LoadProxyChoice reads back as the default, just as it reads a missing mode.
std::string ModeWord(ProxyChoiceMode mode)
{
    switch (mode) {
    case ProxyChoiceMode::NoProxy: return "none";
    case ProxyChoiceMode::Custom: return "custom";
    case ProxyChoiceMode::System: break;
    }
    return "system";
}

std::string JoinBypass(const std::vector<std::string>& entries)
{
    std::string joined;
    for (const auto& entry : entries)
        joined += (joined.empty() ? "" : ",") + entry;
    return joined;
}

// Key for one proxy in the remembered section: host "proxy.example" and port 3128 give
// "proxy.example_3128", so the same host on two ports keeps two user names.
std::string HostKey(const std::string& host, int port)
{
    return host + "_" + std::to_string(port);
}

// The user's configuration folder may not exist yet; it is made private, as the client makes it.
void MakeFolderOf(const std::string& path)
{
    // Errors are swallowed here; create_directories also makes missing parents, but only the last
    // folder gets its rights replaced by exactly read, write and search for the owner.
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty() || std::filesystem::exists(folder, ignored))
        return;
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 ignored);
}

// A damaged file falls back to the default System choice and carries the reason for the user.
ProxyFileContent Damaged(std::string why)
{
    return ProxyFileContent{ProxyChoice{}, std::move(why)};
}

} // namespace

std::string UserProxyFile()
{
    // The folder text is joined to the file name with no separator added; an unknown folder gives
    // an empty path, which both save functions refuse.
    std::string folder = UserConfigFolder();
    return folder.empty() ? std::string() : folder + "proxy.ini";
}

ProxyFileContent LoadProxyChoice(const std::string& path)
{
    profile::IniDocument document = profile::IniDocument::Load(path);
    // A missing mode, as in a missing file, means System; "none" returns at once without looking
    // at url or bypass.
    std::optional<std::string_view> mode = document.Find(kSection, "mode");
    if (!mode || *mode == "system")
        return {};
    if (*mode == "none")
        return ProxyFileContent{ProxyChoice{ProxyChoiceMode::NoProxy, std::nullopt, {}}, std::nullopt};
    if (*mode != "custom")
        return Damaged("the proxy mode \"" + std::string(*mode) + "\" is not system, none or custom");
    std::optional<std::string_view> urlText = document.Find(kSection, "url");
    if (!urlText)
        return Damaged("the custom proxy has no url");
    auto url = ParseProxyUrl(*urlText);
    if (const auto* error = std::get_if<ProxyInputError>(&url))
        return Damaged(error->message);
    // A missing bypass key counts as an empty list.
    auto bypass = ParseBypassList(document.Find(kSection, "bypass").value_or(""));
    if (const auto* error = std::get_if<ProxyInputError>(&bypass))
        return Damaged(error->message);
    return ProxyFileContent{
        ProxyChoice{ProxyChoiceMode::Custom, std::get<ProxyUrl>(std::move(url)), std::get<0>(std::move(bypass))},
        std::nullopt};
}

bool SaveProxyChoice(const std::string& path, const ProxyChoice& choice)
{
    if (path.empty())
        return false;
    std::optional<profile::IniDocument> document = profile::IniDocument::LoadForUpdate(path);
    if (!document)
        return false;
    // Url and bypass get real values only for Custom with a URL; otherwise both keys are set
    // empty, so an earlier proxy URL does not stay in the file.
    const bool custom = choice.mode == ProxyChoiceMode::Custom && choice.url;
    if (!document->Set(kSection, "mode", ModeWord(custom ? ProxyChoiceMode::Custom : choice.mode)) ||
        !document->Set(kSection, "url", custom ? choice.url->Stored() : "") ||
        !document->Set(kSection, "bypass", custom ? JoinBypass(choice.bypass) : ""))
        return false;
    // The folder is made only after every key was set in memory, just before the single save.
    MakeFolderOf(path);
    return document->Save(path, profile::FileAccess::OwnerOnly);
}

std::optional<std::string> RememberedProxyUser(const std::string& path, const std::string& host, int port)
{
    profile::IniDocument document = profile::IniDocument::Load(path);
    std::optional<std::string_view> user = document.Find(kRememberedSection, HostKey(host, port));
    if (!user || user->empty())
        return std::nullopt;
    return std::string(*user);
}

bool SaveRememberedProxyUser(const std::string& path, const std::string& host, int port, const std::string& user)
{
    if (path.empty())
        return false;
    std::optional<profile::IniDocument> document = profile::IniDocument::LoadForUpdate(path);
    if (!document || !document->Set(kRememberedSection, HostKey(host, port), user))
        return false;
    MakeFolderOf(path);
    return document->Save(path, profile::FileAccess::OwnerOnly);
}

} // namespace telvara
