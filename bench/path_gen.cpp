// path_gen FAMILY N SEED: writes a graph of one path benchmark family, of
// about N vertices, to standard output in the input format of graphreport.
// FAMILY is complete, sparse, positive, dag (layered) or grid; the families
// are those of ref::familyModel in tests/reference.h.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "reference.h"

int main(int argc, char **argv) {
  const std::string names[] = {"complete", "sparse", "positive", "dag", "grid"};
  const ref::Family families[] = {ref::Family::kComplete, ref::Family::kSparse,
                                  ref::Family::kPositive, ref::Family::kLayered,
                                  ref::Family::kGrid};
  if (argc == 4)
    for (int i = 0; i < 5; i++)
      if (argv[1] == names[i]) {
        std::mt19937 rng(static_cast<unsigned>(std::atoi(argv[3])));
        const std::string text =
            ref::familyModel(rng, families[i], std::atoi(argv[2]), false).text();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
      }
  std::fprintf(stderr, "usage: path_gen complete|sparse|positive|dag|grid N SEED\n");
  return 2;
}
