#include "Queue.h"

#include <gtest/gtest.h>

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
