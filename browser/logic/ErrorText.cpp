// The error table: browser error page names and error words mapped to the client's messages.
#include "browser/logic/ErrorText.h"

#include <glib.h>

#include <array>
#include <utility>

namespace telvara {

namespace {

constexpr const char* kOffline = "在您没有连接到 Internet 时不能显示此页。";
constexpr const char* kPrintError = "打印错误";

// Tested in this order; the first key found anywhere in the lower-cased text decides.
constexpr std::array<std::pair<const char*, const char*>, 25> kErrorTable{{
    {"navcancl.htm", "不能链接到您请求的功能页。可能暂时不可用。"},
    {"offcancl.htm", kOffline},
    {"无法显示", kOffline},
    {"repost.htm", "网页已经过期"},
    {"dnserror.htm", "无法显示该功能页(找不到服务器或发生 DNS 错误)"},
    {"http_400.htm", "错误的请求(查看的功能页可能已被删除、名称已被更改，或者暂时不可用。)"},
    {"http_403.htm", "无权查看该功能页(您可能没有权限用您提供的凭据查看此功能页)"},
    {"http_404.htm", "未找到(您要查看的功能页可能已被删除、名称已被更改，或者暂时不可用。)"},
    {"http_406.htm", "无法显示资源"},
    {"http_407.htm", "无法通过代理服务器(代理服务器要求登录，未能提供它接受的用户名和密码。)"},
    {"http_410.htm", "不存在(您要查看的功能页已经被删除。)"},
    {"http_500.htm", "您要访问的功能页有问题，无法显示。"},
    {"http_501.htm", "未执行(不能检索您要查看的功能页。)"},
    {"http_gen.htm", "http 405 - 资源不允许(由于地址不正确，无法显示您要查看的功能页。)"},
    {"policyerror.htm", "处理此策略时发生了一个错误。"},
    {"policynone.htm", "没有找到隐私策略。"},
    {"policysyntaxerror.htm", "在策略中有一个语法错误。"},
    {"printerr.htm", kPrintError},
    {"printnf.htm", kPrintError},
    {"printof.htm", kPrintError},
    {"printunk.htm", kPrintError},
    {"servbusy.htm", "服务器太忙(由于当前访问量很大，您要查看的功能页现在不能传送。)"},
    {"syntax.htm", "语法错误"},
    {"softadmin.htm", "没有启用 Internet Explorer 增强的安全配置"},
    {"blank.htm", "blank"},
}};

constexpr std::array<const char*, 4> kErrorTitleWords{"错误", "找不到", "无法", "Not Found"};

// Lower-cases ASCII letters only: bytes of multi-byte characters are never touched.
std::string LowerAscii(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = g_ascii_tolower(c);
    return lower;
}

} // namespace

std::string ErrorTextForUrl(const std::string& text)
{
    std::string lower = LowerAscii(text);
    for (const auto& [key, message] : kErrorTable) {
        if (lower.find(key) != std::string::npos)
            return message;
    }
    return lower;
}

bool IsErrorTitle(const std::string& title)
{
    for (const char* word : kErrorTitleWords) {
        if (title.find(word) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace telvara
