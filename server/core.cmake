# The GDB remote server core: packet layer, command interpreter, monitor
# commands, register maps, run control, target descriptions and the log sink.
# Headless: the simulator program and the tests plug in their own host.
add_library(gdbserver STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gdb_inout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdb_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdb_registers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdb_target_xml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdb_runcontrol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdb_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdb_monitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdb_server.cpp)
target_include_directories(gdbserver PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(gdbserver PUBLIC vplatform)
