# zv_peak_memory.exe, the launcher with which bench/silent_run.sh reads the peak
# working set of the silent check run and of its baseline.
add_executable(zv_peak_memory ${CMAKE_SOURCE_DIR}/bench/win32/peak_memory.cpp)
target_include_directories(zv_peak_memory PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(zv_peak_memory PRIVATE psapi -municode)
