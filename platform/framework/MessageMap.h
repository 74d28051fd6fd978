// Message-map tables: per class, a static array from message or command id to a member handler.
#pragma once

#include "platform/framework/MessageIds.h"

namespace telvara {

class CWnd;

using MessageHandler = LRESULT (CWnd::*)(WPARAM, LPARAM);
using CommandHandler = void (CWnd::*)();

// One row of a map: a message handler (message != WM_COMMAND) or a command handler
// (message == WM_COMMAND, commandId set). The array ends with a row whose handlers are null.
struct MessageMapEntry {
    UINT message;
    UINT commandId;
    MessageHandler onMessage;
    CommandHandler onCommand;
};

// A class's table and the way to its base class's table; lookups walk from the most derived
// class toward CWnd, so a derived row overrides a base row for the same message or command.
struct MessageMap {
    const MessageMap* (*base)();
    const MessageMapEntry* entries;
};

} // namespace telvara

// The macros are kept as written: the formatter would break the table rows apart.
// clang-format off
// Put DECLARE_MESSAGE_MAP() in the class body of every CWnd-derived class that has a map;
// it leaves the access at public.
#define DECLARE_MESSAGE_MAP()                                                \
 public:                                                                     \
  static const ::telvara::MessageMap* GetThisMessageMap();                   \
  const ::telvara::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                               \
  const ::telvara::MessageMap* theClass::GetMessageMap() const {             \
    return GetThisMessageMap();                                              \
  }                                                                          \
  const ::telvara::MessageMap* theClass::GetThisMessageMap() {               \
    using ThisClass = theClass;                                              \
    using TheBaseClass = baseClass;                                          \
    static const ::telvara::MessageMapEntry entries[] = {

// Handler signature: LRESULT Handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, handler)                                         \
  {message, 0, static_cast<::telvara::MessageHandler>(&ThisClass::handler), nullptr},

// Handler signature: void Handler().
#define ON_COMMAND(id, handler)                                              \
  {::telvara::WM_COMMAND, id, nullptr, static_cast<::telvara::CommandHandler>(&ThisClass::handler)},

#define END_MESSAGE_MAP()                                                    \
  {0, 0, nullptr, nullptr}};                                                 \
    static const ::telvara::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                             \
  }
// clang-format on
