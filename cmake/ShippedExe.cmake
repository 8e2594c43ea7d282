# ZVSolvane.exe as it ships: after the link, its symbols and debug sections go
# to ZVSolvane.debug next to it (for reading crash addresses: `addr2line -e
# ZVSolvane.debug ADDRESS`, `nm -C ZVSolvane.debug`), and the exe itself is
# stripped and names that file in a .gnu_debuglink section, so debuggers find
# it. Every test runs the stripped exe. The test shipped_exe_size fails when
# it grows beyond 1 MiB; shipped_exe_symbols when the exe keeps its symbols or
# the symbols file cannot name the source line of an address.
find_program(ZV_OBJCOPY NAMES ${CMAKE_OBJCOPY} i686-w64-mingw32-objcopy REQUIRED)
find_program(ZV_NM NAMES ${CMAKE_NM} i686-w64-mingw32-nm REQUIRED)
find_program(ZV_ADDR2LINE NAMES i686-w64-mingw32-addr2line REQUIRED)
set(ZV_SYMBOLS_FILE ${CMAKE_CURRENT_BINARY_DIR}/ZVSolvane.debug)
set(ZV_SHIPPED_EXE_LIMIT 1048576 CACHE STRING "Largest size in bytes ZVSolvane.exe may ship with")
add_custom_command(TARGET ZVSolvane POST_BUILD
  COMMAND ${ZV_OBJCOPY} --only-keep-debug $<TARGET_FILE:ZVSolvane> ${ZV_SYMBOLS_FILE}
  COMMAND ${ZV_OBJCOPY} --strip-all --add-gnu-debuglink=${ZV_SYMBOLS_FILE}
          $<TARGET_FILE:ZVSolvane>
  BYPRODUCTS ${ZV_SYMBOLS_FILE}
  COMMENT "ZVSolvane.exe: symbols to ZVSolvane.debug, the exe stripped"
  VERBATIM)

add_test(NAME shipped_exe_size
  COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:ZVSolvane> -DLIMIT=${ZV_SHIPPED_EXE_LIMIT}
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckFileSize.cmake)
set_tests_properties(shipped_exe_size PROPERTIES LABELS win32)

add_test(NAME shipped_exe_symbols
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:ZVSolvane> -DSYMBOLS=${ZV_SYMBOLS_FILE} -DNM=${ZV_NM}
          -DADDR2LINE=${ZV_ADDR2LINE} -P ${CMAKE_SOURCE_DIR}/cmake/CheckSymbolsFile.cmake)
set_tests_properties(shipped_exe_symbols PROPERTIES LABELS win32)
