# Scale benchmark (bench/scale_bench.sh): the graph generator, and a peer in
# C on the igraph library (Debian libigraph-dev), built only where
# pkg-config finds igraph. igraph is a benchmark dependency only.
add_executable(scale_gen bench/scale_gen.cpp)

find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(IGRAPH QUIET IMPORTED_TARGET igraph)
endif()
if(IGRAPH_FOUND)
  enable_language(C)
  add_executable(scale_igraph bench/scale_igraph.c)
  set_target_properties(scale_igraph PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
  target_link_libraries(scale_igraph PRIVATE PkgConfig::IGRAPH)
else()
  message(STATUS "igraph not found by pkg-config (Debian: libigraph-dev): "
                 "scale_igraph, the scale benchmark's peer, is not built")
endif()
