// The texts of the proxy password prompt, marked for gettext and translated where they are shown.
#pragma once

#include "platform/locale/Translation.h"

namespace telvara::proxy_texts {

inline constexpr const char* kTitle = TrNoop("代理服务器登录");
// Followed by the proxy's host and port.
inline constexpr const char* kWhoAsks = TrNoop("代理服务器 %s 要求输入用户名和密码。");
// Followed by the realm the proxy names.
inline constexpr const char* kRealm = TrNoop("服务器提示：%s");
inline constexpr const char* kRefused = TrNoop("代理服务器拒绝了上次输入的用户名或密码，请重新输入。");
inline constexpr const char* kUser = TrNoop("用户名(_U)：");
inline constexpr const char* kPassword = TrNoop("密码(_P)：");
inline constexpr const char* kRemember = TrNoop("记住密码(_R)");
inline constexpr const char* kOk = TrNoop("确定(_O)");
inline constexpr const char* kCancel = TrNoop("取消(_C)");
inline constexpr const char* kRememberedNowhere = TrNoop("没有可用的密钥环：代理服务器的密码只保留到本程序退出。");

} // namespace telvara::proxy_texts
