# Native build: the core under AddressSanitizer and UBSan, the unit tests and benchmarks.
find_package(GTest REQUIRED)
find_package(fmt REQUIRED)
find_package(Threads REQUIRED)
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)

set(ZV_SANITIZE "-fsanitize=address,undefined;-fno-sanitize-recover=all;-fno-omit-frame-pointer")
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

add_library(zv_core STATIC ${CORE_SOURCES})
target_include_directories(zv_core PUBLIC src ${TINYXML_INCLUDE_DIR})
target_compile_definitions(zv_core PUBLIC TIXML_USE_STL)
target_link_libraries(zv_core PUBLIC fmt::fmt ${TINYXML_LIBRARY} Threads::Threads)
include(${CMAKE_SOURCE_DIR}/cmake/PublisherKeys.cmake)  # pinned publisher keys for zv_core

if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  target_compile_options(zv_core PUBLIC ${ZV_SANITIZE})
  target_link_options(zv_core PUBLIC ${ZV_SANITIZE})
endif()

file(GLOB FAKE_SOURCES CONFIGURE_DEPENDS tests/fakes/*.cpp)
file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS tests/unit/*.cpp)
add_executable(zv_unit_tests ${UNIT_TEST_SOURCES} ${FAKE_SOURCES})
target_include_directories(zv_unit_tests PRIVATE tests)
target_link_libraries(zv_unit_tests PRIVATE zv_core GTest::gtest GTest::gmock GTest::gtest_main)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(zv_unit_tests PRIVATE OpenSSL::Crypto)  # the fake signatures hash for real
include(GoogleTest)
gtest_discover_tests(zv_unit_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

# The fuzzers, briefly, over their corpora (fuzz/check); they need clang and libFuzzer.
find_program(ZV_CLANGXX clang++)
if(ZV_CLANGXX AND EXISTS ${CMAKE_SOURCE_DIR}/fuzz/check)
  add_test(NAME fuzz_check COMMAND ${CMAKE_SOURCE_DIR}/fuzz/check)
  set_tests_properties(fuzz_check PROPERTIES LABELS fuzz TIMEOUT 2400
                       ENVIRONMENT "ZV_FUZZ_BUILD=${CMAKE_BINARY_DIR}/fuzz")
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/bench/CMakeLists.txt)
  add_subdirectory(bench)
  target_link_libraries(zv_bench PRIVATE OpenSSL::Crypto)  # it builds the fakes too
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/server/CMakeLists.txt)
  add_subdirectory(server)
endif()
