# Single instance, its socket and process launch (display-free; included by this folder's
# CMakeLists.txt).
add_executable(instance_helper ${CMAKE_CURRENT_LIST_DIR}/InstanceHelper.cpp)
target_link_libraries(instance_helper PRIVATE telvara_instance telvara_process telvara_notify telvara_machine)

telvara_add_test(NAME test_instance TIMEOUT 60
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_instance.cpp ${CMAKE_CURRENT_LIST_DIR}/test_instance_protocol.cpp
  LIBS telvara_instance telvara_process telvara_notify telvara_machine telvara_test_support)
target_compile_definitions(test_instance PRIVATE INSTANCE_HELPER="$<TARGET_FILE:instance_helper>")
add_dependencies(test_instance instance_helper)

telvara_add_test(NAME test_launch TIMEOUT 60
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_launch.cpp
  LIBS telvara_instance telvara_process telvara_notify telvara_machine telvara_test_support)
