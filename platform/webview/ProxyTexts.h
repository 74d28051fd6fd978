// The texts of the proxy password prompt and the proxy's error page, in one place for gettext.
#pragma once

namespace telvara::proxy_texts {

inline constexpr const char* kTitle = "代理服务器登录";
// Followed by the proxy's host and port.
inline constexpr const char* kWhoAsks = "代理服务器 %s 要求输入用户名和密码。";
// Followed by the realm the proxy names.
inline constexpr const char* kRealm = "服务器提示：%s";
inline constexpr const char* kRefused = "代理服务器拒绝了上次输入的用户名或密码，请重新输入。";
inline constexpr const char* kUser = "用户名(_U)：";
inline constexpr const char* kPassword = "密码(_P)：";
inline constexpr const char* kRemember = "记住密码(_R)";
inline constexpr const char* kOk = "确定(_O)";
inline constexpr const char* kCancel = "取消(_C)";
inline constexpr const char* kRememberedNowhere = "没有可用的密钥环：代理服务器的密码只保留到本程序退出。";

} // namespace telvara::proxy_texts
