# Board benchmark: instructions per second through the run loop's step.
#   board_bench HOLM bench/programs/holm_loop.s19 -n 100000000 -r 3
# (holm_loop.s09 is its source for brasm09)
add_executable(board_bench ${CMAKE_CURRENT_LIST_DIR}/board_bench.cpp)
target_link_libraries(board_bench PRIVATE boards)
#   board_bench FELL bench/programs/fell_loop.s19 -n 100000000 -r 3
# (fell_loop.s12 is its source for brasm12)
