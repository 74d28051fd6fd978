// The accessible names of the client's own drawn controls, menus and windows.
#include "platform/access/AccessibleTexts.h"

#include "platform/locale/Translation.h"

namespace telvara {

const char* TextOf(AccessibleText text)
{
    // Each enumerator maps to its source text, passed through Tr, so the name follows the active
    // translation.
    switch (text) {
    case AccessibleText::CaptionArea: return Tr("标题栏");
    case AccessibleText::MoreFunctions: return Tr("更多功能");
    case AccessibleText::Minimize: return Tr("最小化");
    case AccessibleText::Maximize: return Tr("最大化");
    case AccessibleText::Restore: return Tr("还原");
    case AccessibleText::Close: return Tr("关闭");
    case AccessibleText::HomeTab: return Tr("首页");
    case AccessibleText::FrameMenu: return Tr("窗口菜单");
    case AccessibleText::TrayMenu: return Tr("托盘菜单");
    case AccessibleText::MessageBox: return Tr("提示信息");
    }
    // This is reached only by a value that is no enumerator, such as a cast integer. It gives an
    // empty name, not null.
    return "";
}

} // namespace telvara
