# Load and diameter benchmarks: the graph generator, loading alone, and the
# run up to the diameter report. Driven by bench/diam_bench.sh.
add_executable(diam_gen bench/diam_gen.cpp)
add_executable(load_bench bench/load_bench.cpp)
target_link_libraries(load_bench PRIVATE graphcore)
add_executable(diam_report bench/diam_report.cpp)
target_link_libraries(diam_report PRIVATE graphcore)

# The forest path table on large trees, against the literal enumeration at
# 1,000 vertices (bench/tree_bench.cpp).
add_executable(tree_bench bench/tree_bench.cpp)
target_include_directories(tree_bench PRIVATE tests)
target_link_libraries(tree_bench PRIVATE graphcore)

# The exact diameter on successor arrays parsed from the file, for graphs of
# any size: diameter, searches run and time.
add_executable(diam_csr bench/diam_csr.cpp)
target_link_libraries(diam_csr PRIVATE graphcore)
