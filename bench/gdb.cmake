# GDB server round trips over loopback against the headless host:
#   gdb_bench [-n 20000]
add_executable(gdb_bench ${CMAKE_CURRENT_LIST_DIR}/gdb_bench.cpp)
target_link_libraries(gdb_bench PRIVATE gdb_test_support boards)
