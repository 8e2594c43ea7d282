# zv_download_bench.exe, the client side of bench/download_throughput.sh: the
# client's DownloadFile over the Win32 platform, timed per run.
add_executable(zv_download_bench ${CMAKE_SOURCE_DIR}/bench/win32/download_bench.cpp)
target_link_libraries(zv_download_bench PRIVATE zv_win32 urlmon ole32 wininet -municode)
