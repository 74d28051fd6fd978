# Display tests of the GUI half of the platform layer (framework, tray, hot key, idle time, display
# geometry, shell, accessibility); included by this folder's CMakeLists.txt unless only unit tests
# are built.
telvara_add_test(NAME test_framework DISPLAY TIMEOUT 60
  SOURCES test_framework.cpp
  LIBS telvara_framework telvara_test_support)
telvara_add_test(NAME test_hotkey_idle DISPLAY TIMEOUT 60
  SOURCES test_hotkey_idle.cpp HotKeyFrame.cpp
  LIBS telvara_hotkey telvara_idle telvara_test_support)
telvara_add_test(NAME test_session_idle DISPLAY TIMEOUT 60
  SOURCES test_session_idle.cpp test_wayland_idle.cpp FakeIdleCompositor.cpp
  LIBS telvara_idle telvara_idle_notify_probe telvara_test_support PkgConfig::WAYLAND_SERVER)
telvara_add_test(NAME test_tray DISPLAY TIMEOUT 90
  SOURCES test_tray.cpp
  LIBS telvara_tray telvara_test_support PkgConfig::X11)
telvara_add_test(NAME test_trim_thread TIMEOUT 30
  SOURCES test_trim_thread.cpp
  LIBS telvara_instance telvara_process telvara_notify telvara_machine)
telvara_add_test(NAME test_status_notifier DISPLAY TIMEOUT 60
  SOURCES test_status_notifier.cpp
  LIBS telvara_tray telvara_test_support)
telvara_add_test(NAME test_callback_guard TIMEOUT 30
  SOURCES test_callback_guard.cpp
  LIBS telvara_console_capture telvara_diag PkgConfig::GLIB)
telvara_add_test(NAME test_display_geometry DISPLAY TIMEOUT 60
  SOURCES test_display_geometry.cpp
  LIBS telvara_display telvara_test_support PkgConfig::X11)
telvara_add_test(NAME test_portal_hotkey DISPLAY TIMEOUT 120
  SOURCES test_portal_hotkey.cpp HotKeyFrame.cpp
  LIBS telvara_hotkey telvara_test_support)
telvara_add_test(NAME test_hotkey_decisions TIMEOUT 30
  SOURCES test_hotkey_decisions.cpp
  LIBS telvara_hotkey)
telvara_add_test(NAME test_work_area_fit TIMEOUT 30
  SOURCES test_work_area_fit.cpp
  LIBS telvara_display)
telvara_add_test(NAME test_layer_surface TIMEOUT 90
  SOURCES test_layer_surface.cpp
  LIBS telvara_framework telvara_shell telvara_test_support)
telvara_add_test(NAME test_accessible_area DISPLAY TIMEOUT 60
  SOURCES test_accessible_area.cpp
  LIBS telvara_access_atk telvara_test_support)
