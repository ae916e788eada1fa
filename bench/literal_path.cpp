// literal_path FILE: the report of graphreport computed by the plain
// reference of tests/reference.h (literal breadth-first searches and literal
// enumeration of every simple path), for well-formed benchmark files.
#include <fstream>
#include <iostream>

#include "reference.h"

int main(int argc, char **argv) {
  if (argc != 2)
    return 255;
  std::ifstream in(argv[1]);
  int n = 0;
  if (!(in >> n))
    return 255;
  ref::Model m;
  for (int i = 0; i < n; i++) {
    std::string name;
    int wt = 0;
    if (!(in >> name >> wt))
      return 255;
    m.names.push_back(name);
    m.weights.push_back(wt);
  }
  ref::EdgeRecord r;
  while (in >> r.from >> r.to >> r.wt)
    m.records.push_back(r);
  m.rebuild();
  std::cout << ref::report(m);
  return 0;
}
