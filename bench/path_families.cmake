# Path search on graph families beyond bench/path_gen's: the generator,
# driven by bench/path_families.sh with graphreport and literal_path.
add_executable(path_families bench/path_families.cpp)
