# zv_log_bench.exe, bench/log_throughput.sh: lines per second through the
# client's log next to a bare WriteFile + FlushFileBuffers loop of the same bytes.
add_executable(zv_log_bench ${CMAKE_SOURCE_DIR}/bench/win32/log_bench.cpp)
target_link_libraries(zv_log_bench PRIVATE zv_win32 -municode)
