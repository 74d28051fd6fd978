// The desktop notification service's D-Bus interface, as the tests' own notification services
// offer it.
#pragma once

namespace telvara::testing {

// Introspection data for org.freedesktop.Notifications with unnamed arguments, so only their types
// and order matter: Notify takes eight arguments (susssasa{sv}i) and returns a uint,
// CloseNotification takes a uint, GetCapabilities returns a string array, GetServerInformation
// returns four strings, and the two signals carry (uint, string) and (uint, uint).
inline constexpr const char* kNotificationsInterfaceXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

} // namespace telvara::testing
