// The error messages of failed navigations and the titles that read like an error.
#pragma once

#include <string>

namespace telvara {

// The message for a location or title: the input is lower-cased and the first key of the error
// table that occurs in it gives the message ("dnserror.htm" → "无法显示该功能页(…)"). Without a
// match the lower-cased input itself is the message.
std::string ErrorTextForUrl(const std::string& text);

// True when a title holds "错误", "找不到", "无法" or "Not Found" (case-sensitive).
bool IsErrorTitle(const std::string& title);

} // namespace telvara
