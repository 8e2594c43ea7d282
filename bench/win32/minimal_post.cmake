# zv_minimal_post.exe, the baseline of bench/silent_run.sh: a GUI-subsystem
# program of its own that uses WinInet and nothing of the project.
add_executable(zv_minimal_post WIN32 ${CMAKE_SOURCE_DIR}/bench/win32/minimal_post.cpp)
target_link_libraries(zv_minimal_post PRIVATE wininet -municode)
