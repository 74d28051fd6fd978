# The fuzz entry points as a library, shared by the fuzzers and by the replay tests.
include_guard(GLOBAL)

# The display-free sources of the browser folder are compiled in here, because the browser
# library itself links the toolkit, which unit-only and fuzz builds leave out.
add_library(telvara_fuzz_entries STATIC
  ${PROJECT_SOURCE_DIR}/fuzz/entries/FuzzTarget.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/entries/ScratchFile.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/entries/ProfileEntries.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/entries/DataFileEntries.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/entries/MessageEntries.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/entries/BrowserTextEntries.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/entries/ProxyEntries.cpp
  ${PROJECT_SOURCE_DIR}/browser/ErrorText.cpp
  ${PROJECT_SOURCE_DIR}/browser/LocalPage.cpp
  ${PROJECT_SOURCE_DIR}/browser/CommandStarter.cpp
  ${PROJECT_SOURCE_DIR}/browser/NavigationFilter.cpp
  ${PROJECT_SOURCE_DIR}/browser/TrustedOrigins.cpp
  ${PROJECT_SOURCE_DIR}/platform/webview/AddressText.cpp
)
target_link_libraries(telvara_fuzz_entries PUBLIC
  telvara_config telvara_files telvara_machine telvara_instance telvara_process telvara_notify telvara_mainwnd_logic telvara_skin telvara_diag
  PkgConfig::GLIB)
