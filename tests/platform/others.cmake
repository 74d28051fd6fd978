# Platform services tests: the registry store and its percent-decoding, autostart entries, machine
# facts, the file-descriptor holder and the window placement decisions.
telvara_add_test(NAME platform_registry_tests
  SOURCES test_registry_store.cpp test_autostart.cpp test_percent_decode.cpp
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
# The message catalogues the build makes from po/ are what the translation tests read.
telvara_add_test(NAME platform_translation_tests
  SOURCES test_translation.cpp
  LIBS telvara_locale telvara_test_support)
add_dependencies(platform_translation_tests telvara-catalogues)
# The keyring backend on a private session bus of its own per case: GNOME Keyring, no service,
# and services of the test's own.
telvara_add_test(NAME platform_secrets_tests
  SOURCES test_libsecret_store.cpp
  LIBS telvara_secrets telvara_test_support
  EACH_CASE TIMEOUT 120)
telvara_add_test(NAME platform_accessible_parts_tests
  SOURCES test_accessible_parts.cpp
  LIBS telvara_access telvara_test_support)
telvara_add_test(NAME platform_desktop_proxy_tests
  SOURCES test_desktop_proxy.cpp
  LIBS telvara_proxy telvara_test_support)
