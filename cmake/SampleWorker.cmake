# The sample worker (tools/zvworker.cpp, not part of the product) and the
# signature fixtures made from it during the build, all named as the client
# names a worker:
#   workers/signed/ZVSolvaneWorker.exe    signed by the test publisher
#   workers/other/ZVSolvaneWorker.exe     signed by the other (unpinned) publisher
#   workers/tampered/ZVSolvaneWorker.exe  signed by the test publisher, then one
#                                         byte of its code section changed
#   workers/unsigned/ZVSolvaneWorker.exe  not signed
# under ${CMAKE_BINARY_DIR}, next to the test programs. Signing uses
# scripts/sign-test-worker (osslsigncode, TEST KEYS ONLY).
add_executable(zvworker WIN32 tools/zvworker.cpp tools/zvworker.rc)
target_include_directories(zvworker PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_options(zvworker PRIVATE -municode)
target_link_libraries(zvworker PRIVATE shell32)

find_program(ZV_OSSLSIGNCODE osslsigncode REQUIRED)  # scripts/setup installs it
find_program(ZV_PYTHON3 python3 REQUIRED)

set(_zv_workers ${CMAKE_BINARY_DIR}/workers)
set(_zv_sign ${CMAKE_SOURCE_DIR}/scripts/sign-test-worker)
set(_zv_worker_name ZVSolvaneWorker.exe)

# Changes one byte in the middle of a PE file's first code section (raw data
# of the first section with IMAGE_SCN_CNT_CODE), writing OUT under a
# temporary name and moving it into place.
set(_zv_flip_script ${_zv_workers}/flip-code-byte.py)
file(CONFIGURE OUTPUT ${_zv_flip_script} CONTENT [=[
import os, struct, sys
source, target = sys.argv[1], sys.argv[2]
data = bytearray(open(source, "rb").read())
pe = struct.unpack_from("<I", data, 0x3C)[0]
if data[pe:pe + 4] != b"PE\0\0":
    sys.exit("flip-code-byte: %s is not a PE file" % source)
count, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
table = pe + 24 + optional_size
for i in range(count):
    entry = table + 40 * i
    raw_size, raw_offset = struct.unpack_from("<II", data, entry + 16)
    characteristics = struct.unpack_from("<I", data, entry + 36)[0]
    if characteristics & 0x20 and raw_size > 0:
        data[raw_offset + raw_size // 2] ^= 0xFF
        break
else:
    sys.exit("flip-code-byte: %s has no code section" % source)
with open(target + ".tmp", "wb") as out:
    out.write(data)
os.chmod(target + ".tmp", os.stat(source).st_mode & 0o777)
os.replace(target + ".tmp", target)
]=] @ONLY)

add_custom_command(OUTPUT ${_zv_workers}/unsigned/${_zv_worker_name}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_zv_workers}/unsigned
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zvworker> ${_zv_workers}/unsigned/${_zv_worker_name}
  DEPENDS zvworker
  COMMENT "Sample worker: unsigned")
foreach(_zv_kind_key IN ITEMS "signed;test-publisher" "other;other-publisher")
  list(GET _zv_kind_key 0 _zv_kind)
  list(GET _zv_kind_key 1 _zv_key)
  add_custom_command(OUTPUT ${_zv_workers}/${_zv_kind}/${_zv_worker_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_zv_workers}/${_zv_kind}
    COMMAND ${_zv_sign} $<TARGET_FILE:zvworker> ${_zv_workers}/${_zv_kind}/${_zv_worker_name} ${_zv_key}
    DEPENDS zvworker ${_zv_sign} ${CMAKE_SOURCE_DIR}/tests/keys/${_zv_key}.key
            ${CMAKE_SOURCE_DIR}/tests/keys/${_zv_key}.crt
    COMMENT "Sample worker: signed with ${_zv_key}")
endforeach()
add_custom_command(OUTPUT ${_zv_workers}/tampered/${_zv_worker_name}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_zv_workers}/tampered
  COMMAND ${ZV_PYTHON3} ${_zv_flip_script} ${_zv_workers}/signed/${_zv_worker_name}
          ${_zv_workers}/tampered/${_zv_worker_name}
  DEPENDS ${_zv_workers}/signed/${_zv_worker_name} ${_zv_flip_script}
  COMMENT "Sample worker: signed, then one code byte changed")

add_custom_target(zv_worker_fixtures ALL DEPENDS
  ${_zv_workers}/unsigned/${_zv_worker_name} ${_zv_workers}/signed/${_zv_worker_name}
  ${_zv_workers}/other/${_zv_worker_name} ${_zv_workers}/tampered/${_zv_worker_name})

# The Win32 tests read the fixtures; the test target is defined later in the
# same directory, so the dependency is added once it exists.
function(_zv_worker_fixtures_for_tests)
  if(TARGET zv_win32_tests)
    add_dependencies(zv_win32_tests zv_worker_fixtures)
  endif()
endfunction()
cmake_language(DEFER CALL _zv_worker_fixtures_for_tests)
