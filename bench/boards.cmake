# Board benchmark: instructions per second through the run loop's step.
#   board_bench HOLM bench/programs/holm_loop.s19 -n 100000000 -r 3
#   board_bench TARN bench/programs/tarn_loop.s19 -n 100000000 -r 3
# (holm_loop.s09 and tarn_loop.s11 are their sources for brasm09 and brasm11)
add_executable(board_bench ${CMAKE_CURRENT_LIST_DIR}/board_bench.cpp)
target_link_libraries(board_bench PRIVATE boards)
