# Registry and autorun tests: RegistryKey, the service ids and the autorun entry.
telvara_add_test(NAME config_registry_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_registry_key.cpp ${CMAKE_CURRENT_LIST_DIR}/test_autorun.cpp
  LIBS telvara_config telvara_test_support)
