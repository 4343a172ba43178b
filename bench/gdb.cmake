# GDB server round trips over loopback against the headless host:
#   gdb_bench [-n 20000]
add_executable(gdb_bench ${CMAKE_CURRENT_LIST_DIR}/gdb_bench.cpp)
target_link_libraries(gdb_bench PRIVATE gdb_test_support boards)
# vantor (Holm) against QEMU's gdbstub, 'm' and 'g' interleaved; on a display:
#   xvfb-run -a bin/gdb_compare [-n 20000] [-s 2000]
add_executable(gdb_compare ${CMAKE_CURRENT_LIST_DIR}/gdb_compare.cpp)
target_include_directories(gdb_compare PRIVATE ${PROJECT_SOURCE_DIR}/tests/server)
target_compile_definitions(gdb_compare PRIVATE VEXA_BINARY_DIR="${PROJECT_BINARY_DIR}")
if(TARGET vantor)
  add_dependencies(gdb_compare vantor)
endif()
