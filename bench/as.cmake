# Assembler benchmark: generates 200,000-line MC6809 and 68000 sources and
# times brasm09 and brasm32 on them with and without a listing:
#   as_bench [-n 200000] [-r 5]
# and host instructions per source line with callgrind:
#   bench/callgrind_count.py as build
add_executable(as_bench ${CMAKE_CURRENT_LIST_DIR}/as_bench.cpp)
target_compile_definitions(as_bench PRIVATE VEXA_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(as_bench brasm09 brasm32)
