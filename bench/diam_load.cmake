# Load and diameter benchmarks: the graph generator, loading alone, and the
# run up to the diameter report. Driven by bench/diam_bench.sh.
add_executable(diam_gen bench/diam_gen.cpp)
add_executable(load_bench bench/load_bench.cpp)
target_link_libraries(load_bench PRIVATE graphcore)
add_executable(diam_report bench/diam_report.cpp)
target_link_libraries(diam_report PRIVATE graphcore)
# The exact diameter on successor arrays parsed from the file, for graphs of
# any size: diameter, searches run and time.
add_executable(diam_csr bench/diam_csr.cpp)
target_link_libraries(diam_csr PRIVATE graphcore)
