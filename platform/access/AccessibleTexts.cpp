// The accessible names of the client's own drawn controls, menus and windows.
#include "platform/access/AccessibleTexts.h"

namespace telvara {

const char* TextOf(AccessibleText text)
{
    switch (text) {
    case AccessibleText::CaptionArea: return "标题栏";
    case AccessibleText::MoreFunctions: return "更多功能";
    case AccessibleText::Minimize: return "最小化";
    case AccessibleText::Maximize: return "最大化";
    case AccessibleText::Restore: return "还原";
    case AccessibleText::Close: return "关闭";
    case AccessibleText::HomeTab: return "首页";
    case AccessibleText::FrameMenu: return "窗口菜单";
    case AccessibleText::TrayMenu: return "托盘菜单";
    case AccessibleText::MessageBox: return "提示信息";
    }
    return "";
}

} // namespace telvara
