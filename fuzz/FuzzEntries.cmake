# The fuzz entry points as a library, shared by the fuzzers and by the replay tests.
include_guard(GLOBAL)

add_library(telvara_fuzz_entries STATIC
  ${PROJECT_SOURCE_DIR}/fuzz/entries/FuzzTarget.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/entries/ScratchFile.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/entries/ProfileEntries.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/entries/DataFileEntries.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/entries/MessageEntries.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/entries/BrowserTextEntries.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/entries/ProxyEntries.cpp
)
target_link_libraries(telvara_fuzz_entries PUBLIC
  telvara_config telvara_files telvara_machine telvara_instance telvara_process telvara_notify telvara_mainwnd_logic telvara_browser_logic telvara_skin telvara_diag
  PkgConfig::GLIB)
