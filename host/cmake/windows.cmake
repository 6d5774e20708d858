# The Windows build: the agent supervisor and the platform layer with their unit tests.
# The window (WebView2) and the asset table (Brotli) are not part of it yet.

# Debian's GoogleTest sources, built with this toolchain.
set(ORVEK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${ORVEK_GOOGLETEST_SOURCE}" googletest EXCLUDE_FROM_ALL)

add_library(orvek_core STATIC
  ${ORVEK_PORTABLE_CORE_SOURCES}
  src/platform/windows/win32_child_process.cpp
  src/platform/windows/win32_paths.cpp
  src/platform/windows/win32_standard_streams.cpp
  src/platform/windows/win32_tcp.cpp
  src/platform/windows/win32_text.cpp)
target_include_directories(orvek_core PUBLIC src)
target_compile_definitions(orvek_core PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                           PRIVATE ORVEK_HOST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/src")
target_link_libraries(orvek_core PUBLIC ws2_32 iphlpapi advapi32)

add_executable(fake_agent tests/fake_agent.cpp)
target_link_libraries(fake_agent PRIVATE ws2_32)

add_executable(orvek_tests
  ${ORVEK_PORTABLE_TEST_SOURCES}
  src/platform/windows/win32_paths_test.cpp
  src/platform/windows/win32_tcp_test.cpp
  src/platform/windows/win32_text_test.cpp
  tests/windows/win32_test_support.cpp)
target_include_directories(orvek_tests PRIVATE tests)
target_compile_definitions(orvek_tests PRIVATE FAKE_AGENT="$<TARGET_FILE:fake_agent>")
target_link_libraries(orvek_tests PRIVATE orvek_core gtest_main)
add_dependencies(orvek_tests fake_agent)
