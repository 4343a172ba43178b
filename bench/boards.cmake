# Board benchmark: instructions per second through the run loop's step.
#   board_bench HOLM bench/programs/holm_loop.s19 -n 100000000 -r 3
#   board_bench TARN bench/programs/tarn_loop.s19 -n 100000000 -r 3
#   board_bench CAIRN bench/programs/cairn_loop.S19 -n 100000000 -r 3
# (holm_loop.s09 and tarn_loop.s11 are their sources for brasm09 and brasm11,
# cairn_loop.c with cairn_loop.ld for arm-none-eabi-gcc -O2). For Cairn the
# same program also runs on unicorn's Cortex-M4 when the build finds unicorn,
# for a ratio.
#   board_bench SKERRY bench/programs/m68k_loop.s19 -n 20483001 -r 3
#   board_bench BRAE bench/programs/m68k_loop.s19 -n 20483001 -r 3
# (m68k_loop.s is its source for GNU as; 20483001 instructions reach its end.)
# Skerry and Brae run it also on unicorn's MC68000 and MC68020.
# Host instructions per simulated instruction, counted exactly with
# callgrind (valgrind):
#   bench/callgrind_count.py board build HOLM bench/programs/holm_loop.s19
add_executable(board_bench ${CMAKE_CURRENT_LIST_DIR}/board_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/unicorn_peer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/m68k_peer.cpp)
target_link_libraries(board_bench PRIVATE boards)
find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(BENCH_UNICORN IMPORTED_TARGET unicorn)
endif()
if(BENCH_UNICORN_FOUND)
  target_link_libraries(board_bench PRIVATE PkgConfig::BENCH_UNICORN)
  target_compile_definitions(board_bench PRIVATE BENCH_HAVE_UNICORN)
endif()
#   board_bench FELL bench/programs/fell_loop.s19 -n 100000000 -r 3
# (fell_loop.s12 is its source for brasm12)
