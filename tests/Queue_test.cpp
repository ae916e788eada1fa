#include "Queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace {
Edge edge(int v) {
  return Edge{v, v + 1, -v};
}
}  // namespace

TEST(Queue, FirstInFirstOutAcrossRefills) {
  Q q = QUEUEinit();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(QUEUEempty(q), 1);
  EXPECT_EQ(QUEUEsize(q), 0);
  QUEUEput(q, edge(1));
  QUEUEput(q, edge(2));
  EXPECT_EQ(QUEUEget(q).v, 1);
  QUEUEput(q, edge(3));
  EXPECT_EQ(QUEUEsize(q), 2);
  Edge b = QUEUEget(q);
  EXPECT_EQ(b.v, 2);
  EXPECT_EQ(b.w, 3);
  EXPECT_EQ(b.wt, -2);
  EXPECT_EQ(QUEUEget(q).v, 3);
  EXPECT_EQ(QUEUEempty(q), 1);
  EXPECT_EQ(QUEUEsize(q), 0);
  // Emptied by gets, it behaves as a fresh queue.
  QUEUEput(q, edge(4));
  EXPECT_EQ(QUEUEempty(q), 0);
  EXPECT_EQ(QUEUEsize(q), 1);
  EXPECT_EQ(QUEUEget(q).v, 4);
  EXPECT_EQ(QUEUEempty(q), 1);
  QUEUEfree(q);
}

TEST(Queue, FreeReleasesWhatIsStillHeld) {
  Q empty = QUEUEinit();
  QUEUEfree(empty);
  // A long chain: freeing it must not recurse once per node.
  Q q = QUEUEinit();
  for (int i = 0; i < 1000000; i++)
    QUEUEput(q, edge(i));
  EXPECT_EQ(QUEUEsize(q), 1000000);
  for (int i = 0; i < 10; i++)
    EXPECT_EQ(QUEUEget(q).v, i);
  QUEUEfree(q);
}

// Random runs of puts and gets, some long enough to grow the ring while its
// edges wrap past its end, against std::deque: same order, same size.
TEST(Queue, WrapsAndGrowsInOrder) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; round++) {
    Q q = QUEUEinit();
    ASSERT_NE(q, nullptr);
    std::deque<int> model;
    // Put-heavy and get-heavy stretches alternate, so the ring fills with its
    // head anywhere, and grows from there.
    const double putShare[] = {0.5, 0.8, 0.3, 0.65};
    int next = 0;
    for (int step = 0; step < 4000; step++) {
      const double share = putShare[(step / (50 + round % 300)) % 4];
      if (model.empty() || std::bernoulli_distribution(share)(rng)) {
        QUEUEput(q, edge(next));
        model.push_back(next++);
      } else {
        const Edge e = QUEUEget(q);
        ASSERT_EQ(e.v, model.front()) << "round " << round << " step " << step;
        ASSERT_EQ(e.w, model.front() + 1);
        ASSERT_EQ(e.wt, -model.front());
        model.pop_front();
      }
      ASSERT_EQ(QUEUEsize(q), static_cast<int>(model.size()));
      ASSERT_EQ(QUEUEempty(q), model.empty() ? 1 : 0);
    }
    while (!model.empty() && round % 2 == 0) {
      ASSERT_EQ(QUEUEget(q).v, model.front());
      model.pop_front();
    }
    QUEUEfree(q);  // odd rounds free a queue that still holds edges
  }
}
