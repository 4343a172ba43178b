# Board benchmark: instructions per second through the run loop's step.
#   board_bench HOLM bench/programs/holm_loop.s19 -n 100000000 -r 3
# (holm_loop.s09 is its source for brasm09)
add_executable(board_bench ${CMAKE_CURRENT_LIST_DIR}/board_bench.cpp)
target_link_libraries(board_bench PRIVATE boards)
#   board_bench SKERRY bench/programs/m68k_loop.s19 -u 0x4020 -r 3
#   board_bench BRAE bench/programs/m68k_loop.s19 -u 0x4020 -r 3
# (m68k_loop.s is its source for GNU as; with -u the same run is timed on the
# unicorn engine's 68000 for a ratio when unicorn is installed)
find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(BENCH_UNICORN IMPORTED_TARGET unicorn)
endif()
if(BENCH_UNICORN_FOUND)
  target_sources(board_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/m68k_reference.cpp)
  target_link_libraries(board_bench PRIVATE PkgConfig::BENCH_UNICORN)
  target_compile_definitions(board_bench PRIVATE VEXA_BENCH_UNICORN=1)
endif()
