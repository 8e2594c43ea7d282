# Windows build: ZVSolvane.exe (32-bit, static runtime), the launcher and the Win32 tests.
set(ZV_MINGW_DEPS ${CMAKE_SOURCE_DIR}/build/mingw-deps CACHE PATH "mingw copies of TinyXML, GoogleTest and fmt")
if(NOT EXISTS ${ZV_MINGW_DEPS}/lib/libtinyxml-nostl.a)
  message(FATAL_ERROR "Run scripts/setup first: ${ZV_MINGW_DEPS}/lib/libtinyxml-nostl.a is missing")
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type)
# The client ships as one file of at most 1 MiB (test shipped_exe_size):
# - -Os rather than CMake's -O3: the client waits on the network and on Windows,
#   not on its own code (bench/silent_run.sh compares its run with a bare POST);
# - one section per function and datum, and the linker drops every one nothing uses;
# - TinyXML without TIXML_USE_STL and fmt with a fixed thousands separator (the
#   client formats no number by locale), so neither pulls in iostreams and
#   std::locale with all its facets, about half of the old program;
# - no local clones of inline functions (-fno-ipa-sra, -fno-ipa-cp-clone): each
#   would be one more copy per source file (fmt's float formatting, ~200 KB),
#   where the linker keeps one copy of the function itself;
# - -g1: function names and line tables, which go to ZVSolvane.debug, not into
#   the shipped exe (cmake/ShippedExe.cmake).
add_compile_options($<$<CONFIG:Release>:-Os> -g1 -ffunction-sections -fdata-sections -fno-ipa-sra -fno-ipa-cp-clone)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 FMT_HEADER_ONLY
  FMT_STATIC_THOUSANDS_SEPARATOR=',')
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--gc-sections)

add_library(zv_core STATIC ${CORE_SOURCES})
target_include_directories(zv_core PUBLIC src)
target_include_directories(zv_core SYSTEM PUBLIC ${ZV_MINGW_DEPS}/include)
target_link_libraries(zv_core PUBLIC ${ZV_MINGW_DEPS}/lib/libtinyxml-nostl.a)
include(${CMAKE_SOURCE_DIR}/cmake/PublisherKeys.cmake)  # pinned publisher keys for zv_core

file(GLOB WIN32_SOURCES CONFIGURE_DEPENDS src/platform/win32/*.cpp)
add_library(zv_win32 STATIC ${WIN32_SOURCES})
target_link_libraries(zv_win32 PUBLIC zv_core version iphlpapi wininet urlmon ole32 wintrust crypt32 shell32 user32 gdi32 comctl32 advapi32)

add_executable(ZVSolvane WIN32 src/platform/win32/main/WinMain.cpp src/platform/win32/main/ZVSolvane.rc)
target_link_libraries(ZVSolvane PRIVATE zv_win32 -municode)
include(${CMAKE_SOURCE_DIR}/cmake/ShippedExe.cmake)  # ZVSolvane.exe stripped, its symbols in ZVSolvane.debug

# The client built as a product's stub: same program, the product's version resource.
add_executable(ZVStubProduct WIN32 src/platform/win32/main/WinMain.cpp tests/e2e/resources/StubProduct.rc)
target_link_libraries(ZVStubProduct PRIVATE zv_win32 -municode)

add_executable(zvlaunch tools/zvlaunch.cpp)
target_link_options(zvlaunch PRIVATE -municode)
add_executable(zvdialog tools/zvdialog.cpp)
target_link_options(zvdialog PRIVATE -municode)
include(${CMAKE_SOURCE_DIR}/cmake/SampleWorker.cmake)  # zvworker.exe and its signed fixtures
include(${CMAKE_SOURCE_DIR}/bench/win32/minimal_post.cmake)  # zv_minimal_post.exe, the silent-run benchmark's baseline
include(${CMAKE_SOURCE_DIR}/bench/win32/download_bench.cmake)  # zv_download_bench.exe, the download benchmark's client
include(${CMAKE_SOURCE_DIR}/bench/win32/log_bench.cmake)  # zv_log_bench.exe, the log benchmark
include(${CMAKE_SOURCE_DIR}/bench/win32/peak_memory.cmake)  # zv_peak_memory.exe, peak memory of a run

file(GLOB WIN32_TEST_SOURCES CONFIGURE_DEPENDS tests/win32/*.cpp)
if(WIN32_TEST_SOURCES)
  add_executable(zv_win32_tests ${WIN32_TEST_SOURCES} tests/win32/resources/TestVersion.rc
    src/platform/win32/main/DialogTemplate.rc)
  target_link_libraries(zv_win32_tests PRIVATE zv_win32
    ${ZV_MINGW_DEPS}/lib/libgmock.a ${ZV_MINGW_DEPS}/lib/libgtest_main.a ${ZV_MINGW_DEPS}/lib/libgtest.a)
  target_link_libraries(zv_win32_tests PRIVATE ws2_32 ole32)  # the WMI tests check the apartment directly
  add_test(NAME win32_tests COMMAND zv_win32_tests)
  set_tests_properties(win32_tests PROPERTIES LABELS win32)
endif()

file(GLOB E2E_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/test_*.sh)
foreach(t ${E2E_TESTS})
  get_filename_component(name ${t} NAME_WE)
  add_test(NAME e2e_${name} COMMAND bash ${t} $<TARGET_FILE:ZVSolvane> $<TARGET_FILE:zvlaunch>)
  set_tests_properties(e2e_${name} PROPERTIES LABELS e2e RUN_SERIAL TRUE)
endforeach()
