// Region memo: the bounds the searches have shown for the states of their
// paths in the larger components, by the path's end and its region.
#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// A 64-bit mix (the finaliser of splitmix64), so that regions that differ
// in a few bits fall in unrelated slots.
uint64_t mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// The slot of state `s`, and whether it holds that state with region `key`.
bool holds(const RegionMemo &m, const RegionMemo::State &s, const uint64_t *key, size_t &slot) {
  slot = static_cast<size_t>(s.hash) & (m.slots.size() - 1);
  const RegionMemo::Slot &e = m.slots[slot];
  return e.u == s.u && e.hash == s.hash &&
         std::equal(key, key + m.words,
                    m.keys.begin() + static_cast<std::ptrdiff_t>(slot * m.words));
}

// Records `bound` for state `s` with region `key`: the lower of the two
// when its slot holds it already, otherwise in place of what it holds.
void record(RegionMemo &m, const RegionMemo::State &s, const uint64_t *key, long long bound) {
  size_t slot = 0;
  if (holds(m, s, key, slot)) {
    m.slots[slot].bound = std::min(m.slots[slot].bound, bound);
    return;
  }
  if (m.slots[slot].u < 0)
    m.filled++;
  m.slots[slot] = {s.hash, bound, s.u};
  std::copy(key, key + m.words, m.keys.begin() + static_cast<std::ptrdiff_t>(slot * m.words));
}

// Makes `count` empty records.
void makeRoom(RegionMemo &m, size_t count) {
  m.slots.assign(count, RegionMemo::Slot{});
  m.keys.assign(count * m.words, 0);
  m.filled = 0;
}

// Once half the records are in use, four times as many, up to `room`, with
// the records made so far moved over.
void growIfFull(RegionMemo &m) {
  if (2 * m.filled <= m.slots.size() || m.slots.size() >= m.room)
    return;
  std::vector<RegionMemo::Slot> slots = std::move(m.slots);
  std::vector<uint64_t> keys = std::move(m.keys);
  makeRoom(m, std::min(m.room, 4 * slots.size()));
  for (size_t i = 0; i < slots.size(); i++)
    if (slots[i].u >= 0)
      record(m, {slots[i].hash, slots[i].u}, keys.data() + i * m.words, slots[i].bound);
}

// Whether the memo is looked up at this node of component c: kept there,
// and let through by its gate where it is gated. Makes the first records
// at the first lookup.
bool lookedUp(PathData &d, size_t c) {
  RegionMemo &m = d.memo;
  if (m.kept[c] == 0 ||
      (m.kept[c] == 2 && !d.throttles.memo.admit(PathTuning::kMemoGate, GateMode::kMeasured)))
    return false;
  if (m.slots.empty())
    makeRoom(m, std::min(m.room, PathTuning::kMemoFirstSlots));
  return true;
}

}  // namespace

void memoBuild(PathData &d) {
  RegionMemo &m = d.memo;
  const PathPrep &p = d.prep;
  const size_t count = p.first.size() - 1;
  const GateMode mode = gateModes.memo;
  m.kept.assign(count, 0);
  size_t largest = 0;
  for (size_t c = 0; c < count; c++) {
    const size_t size = static_cast<size_t>(p.first[c + 1] - p.first[c]);
    if (size < PathTuning::kMemoSmallest || size > PathTuning::kMemoLargest ||
        mode == GateMode::kAlwaysOff)
      continue;
    if (mode == GateMode::kMeasured && size <= static_cast<size_t>(kMaskMax) &&
        componentSteps(d, c) > PathTuning::kMemoMaskSteps * size)
      continue;
    m.kept[c] = mode == GateMode::kMeasured && d.lists.runComponent[c] == 0 ? 2 : 1;
    largest = std::max(largest, size);
  }
  m.words = (largest + 63) / 64;
  size_t slots = 0;
  if (m.words > 0)
    slots = std::min(PathTuning::kMemoSlots, std::bit_floor(PathTuning::kMemoWords / m.words));
  // The records are made at the first lookup, few at first (see
  // growIfFull): a search of few nodes (a complete graph's) does not pay
  // for clearing them all.
  m.room = slots;
  m.slots.clear();
  m.keys.clear();
  m.curKey.assign(m.words, 0);
  m.cur = RegionMemo::State{};
  m.open.clear();
  m.openKeys.clear();
  m.hits = 0;
  m.keyed = false;
}

uint64_t *memoKey(PathData &d, int u) {
  RegionMemo &m = d.memo;
  const size_t c = static_cast<size_t>(d.prep.comp[static_cast<size_t>(u)]);
  m.cur.u = -1;
  m.keyed = lookedUp(d, c);
  if (!m.keyed)
    return nullptr;
  std::fill(m.curKey.begin(), m.curKey.end(), 0);
  return m.curKey.data();
}

long long memoFind(PathData &d, int u) {
  RegionMemo &m = d.memo;
  const size_t su = static_cast<size_t>(u);
  if (!m.keyed)
    return LLONG_MAX;
  m.keyed = false;
  const uint64_t h = std::accumulate(m.curKey.begin(), m.curKey.end(), mix(su + 1),
                                     [](uint64_t acc, uint64_t w) { return mix(acc ^ w); });
  m.cur = {h, u};
  size_t slot = 0;
  return holds(m, m.cur, m.curKey.data(), slot) ? m.slots[slot].bound : LLONG_MAX;
}

long long memoFindMask(PathData &d, int u, uint64_t reach) {
  RegionMemo &m = d.memo;
  const size_t su = static_cast<size_t>(u);
  const size_t c = static_cast<size_t>(d.prep.comp[su]);
  m.cur.u = -1;
  if (!lookedUp(d, c))
    return LLONG_MAX;
  std::fill(m.curKey.begin(), m.curKey.end(), 0);
  m.curKey[0] = reach;
  const uint64_t h = mix(mix(su + 1) ^ reach);
  m.cur = {h, u};
  size_t slot = 0;
  return holds(m, m.cur, m.curKey.data(), slot) ? m.slots[slot].bound : LLONG_MAX;
}

void memoCut(PathData &d, long long bound) {
  RegionMemo &m = d.memo;
  if (m.cur.u >= 0) {
    record(m, m.cur, m.curKey.data(), bound);
    growIfFull(m);
  }
  m.cur.u = -1;
}

void memoOpen(PathData &d) {
  RegionMemo &m = d.memo;
  m.open.push_back(m.cur);
  if (m.cur.u >= 0)
    m.openKeys.insert(m.openKeys.end(), m.curKey.begin(), m.curKey.end());
  m.cur.u = -1;
}

void memoClose(PathData &d, long long bound) {
  RegionMemo &m = d.memo;
  assert(!m.open.empty());
  const RegionMemo::State s = m.open.back();
  m.open.pop_back();
  if (s.u < 0)
    return;
  assert(m.openKeys.size() >= m.words);
  const size_t at = m.openKeys.size() - m.words;
  if (bound != LLONG_MAX) {
    record(m, s, m.openKeys.data() + at, bound);
    growIfFull(m);
  }
  m.openKeys.resize(at);
}

}  // namespace graphimpl
