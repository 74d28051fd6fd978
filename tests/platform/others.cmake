# Platform services tests: the registry store, autostart entries, machine facts, the file-descriptor
# holder and the window placement decisions.
telvara_add_test(NAME platform_registry_tests
  SOURCES test_registry_store.cpp test_autostart.cpp
  LIBS telvara_files telvara_machine telvara_test_support)
telvara_add_test(NAME platform_machinefacts_tests
  SOURCES test_machinefacts.cpp
  LIBS telvara_files telvara_machine telvara_test_support)
telvara_add_test(NAME platform_download_name_tests
  SOURCES test_download_name.cpp
  LIBS telvara_files telvara_machine telvara_test_support)
telvara_add_test(NAME platform_unique_fd_tests
  SOURCES test_unique_fd.cpp
  LIBS telvara_files telvara_test_support)
telvara_add_test(NAME platform_window_placement_tests
  SOURCES test_window_placement.cpp
  LIBS telvara_shell_placement telvara_test_support)
telvara_add_test(NAME platform_desktop_proxy_tests
  SOURCES test_desktop_proxy.cpp
  LIBS telvara_proxy telvara_test_support)
