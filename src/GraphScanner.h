// Token scanner of the loader: reads a stream as scanf's "%d" and "%s" would,
// from large blocks, with a fast path for the common edge record. Knows
// nothing of graphs.
#ifndef GRAPHREPORT_GRAPH_SCANNER_H_
#define GRAPHREPORT_GRAPH_SCANNER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace graphimpl {

constexpr size_t kNameMax = 20;  // longest name token the scanner keeps, in bytes

// Eight bytes from p as one number, the first in the lowest byte on a
// little-endian machine.
inline uint64_t load8(const void *p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The white space bytes of the "C" locale, ' ' and '\t' to '\r', as a table.
struct SpaceBytes {
  bool space[256] = {};
  constexpr SpaceBytes() {
    for (int c = 0; c < 256; c++)
      space[c] = c == ' ' || (c >= '\t' && c <= '\r');
  }
};
inline constexpr SpaceBytes kSpaceBytes{};

// Reads the input as scanf's "%d" and "%s" would, from large blocks: tokens
// are separated by any white space and an integer may be glued to what
// follows it ("4C" is the integer 4, then the token "C").
class Scanner {
 public:
  explicit Scanner(FILE *f) : f_(f), buf_(kBlock + kPad, 0) {}

  enum class Num { kOk, kMissing, kOutOfRange };

  // "%d": optional sign and decimal digits after white space. kMissing when
  // the input ends or no digit follows; kOutOfRange beyond a signed 32-bit int.
  Num readInt(int &out) {
    skipSpace();
    int c = peek();
    if (c < 0)
      return Num::kMissing;
    bool negative = false;
    if (c == '-' || c == '+') {
      negative = (c == '-');
      p_++;
      c = peek();
    }
    if (!isDigit(c))
      return Num::kMissing;
    // Digits are read until the number ends or leaves the range (then it is
    // rejected whatever follows, so the rest is not read: digits that never
    // end, on a pipe, must not keep the reader waiting).
    constexpr uint64_t kBeyond = uint64_t{1} << 31;  // magnitudes above are out of range
    uint64_t magnitude = 0;
    do {
      const unsigned char *p = p_;
      for (; p < e_ && isDigit(*p) && magnitude <= kBeyond; p++)
        magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
      p_ = p;
    } while (p_ == e_ && magnitude <= kBeyond && refill());
    if (magnitude > kBeyond - (negative ? 0 : 1))
      return Num::kOutOfRange;
    out =
        negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
    return Num::kOk;
  }

  // "%s": the next run of non-space bytes. Returns false at the end of the
  // input. `length` is the run's length, or kNameMax + 1 for a longer run,
  // of which no more is read; `name` receives the run up to its first NUL
  // byte, cut at kNameMax bytes.
  bool readName(char (&name)[kNameMax + 1], size_t &length) {
    skipSpace();
    if (peek() < 0)
      return false;
    length = 0;
    size_t kept = 0;
    bool cut = false;
    do {
      // A run longer than kNameMax is read no further than its byte
      // kNameMax + 1: the caller rejects it, and a name that never ends (on
      // a pipe, say) must not keep the reader waiting.
      const unsigned char *p = p_;
      const unsigned char *stop = e_ - p_ > static_cast<ptrdiff_t>(kNameMax + 1 - length)
                                      ? p_ + (kNameMax + 1 - length)
                                      : e_;
      while (p < stop && !isSpace(*p))
        p++;
      // Keep the run's bytes up to its first NUL and up to kNameMax bytes.
      const size_t n = static_cast<size_t>(p - p_);
      for (size_t i = 0; i < n && !cut && kept < kNameMax; i++) {
        cut = p_[i] == 0;
        if (!cut)
          name[kept++] = static_cast<char>(p_[i]);
      }
      length += n;
      p_ = p;
    } while (p_ == e_ && length <= kNameMax && refill());
    name[kept] = '\0';
    return true;
  }

  // A name token as three words: its bytes in order, the first in the
  // lowest byte of w[0] on a little-endian machine, zero bytes after it.
  // Names without NUL bytes are equal exactly when their words are.
  struct Words {
    uint64_t w[3];
    bool operator==(const Words &) const = default;
  };

  // Reads one record of the common form "%s %d", with a name of at most
  // kNameMax bytes without NUL or control bytes and an integer of at most 7
  // digits, when it lies wholly in the current block. Returns false, having
  // read nothing, for any other input: readName and readInt settle that.
  bool readNameInt(Words &name, int &value) {
    if constexpr (std::endian::native != std::endian::little)
      return false;
    const unsigned char *p = p_;
    if (!fastName(p, name) || !fastInt(p, value))
      return false;
    p_ = p;
    return true;
  }

  // As readNameInt, for records of the form "%s %s %d".
  bool readNameNameInt(Words &name1, Words &name2, int &value) {
    if constexpr (std::endian::native != std::endian::little)
      return false;
    const unsigned char *p = p_;
    if (!fastName(p, name1) || !fastName(p, name2) || !fastInt(p, value))
      return false;
    p_ = p;
    return true;
  }

  // As readNameNameInt, for names of at most 7 bytes, each as its first
  // word (the others would be zero): what the loader needs where no vertex
  // name is longer, at a third of the stores. Returns false, having read
  // nothing, on a longer name too.
  bool readShortNameNameInt(uint64_t &name1, uint64_t &name2, int &value) {
    if constexpr (std::endian::native != std::endian::little)
      return false;
    const unsigned char *p = p_;
    if (!shortName(p, name1) || !shortName(p, name2) || !fastInt(p, value))
      return false;
    p_ = p;
    return true;
  }

  // The bytes read from the stream and not yet scanned.
  size_t buffered() const { return static_cast<size_t>(e_ - p_); }

  // True when reading stopped on a read error rather than the end of input.
  bool failed() const { return error_; }

 private:
  // 64 KiB: a block this small stays in the processor's cache next to the
  // name index and the matrix rows being filled; 1 MiB blocks pushed them
  // out at every read and made loading about 10% slower.
  static constexpr size_t kBlock = size_t{1} << 16;
  // Zero bytes after the block's data, for the fast paths' eight-byte reads.
  static constexpr size_t kPad = 32;

  static bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  // isSpace for the fast paths, as one look-up in a table: the comparisons
  // and their branches cost more, several times for every record.
  static bool isSpaceByte(unsigned char c) { return kSpaceBytes.space[c]; }

  static constexpr uint64_t kHigh = 0x8080808080808080;

  // The first byte of w at or below ' ' (white space, a control byte, or
  // the zero bytes after the block) as the lowest set bit, its byte's high
  // bit; 0 when none is: subtracting 0x21 from every byte sets the high bit
  // of the first such byte, and of no byte before it.
  static uint64_t endBits(uint64_t w) { return (w - 0x2121212121212121) & ~w & kHigh; }

  // The bytes of a word below the byte whose high bit is the lowest set bit
  // of `at` (an endBits result, not 0), as a mask: the bits up to that bit,
  // one byte down. Three steps, where isolating the bit and scaling it down
  // took four.
  static uint64_t belowEnd(uint64_t at) { return (at ^ (at - 1)) >> 8; }

  // The fast paths' name: white space, then 1 to kNameMax bytes above ' ',
  // then a white space byte; the zero bytes after the block stop every scan
  // at its end. Tokens are measured eight bytes at a time, so their varying
  // lengths cost no mispredicted loop exits.
  static bool fastName(const unsigned char *&p, Words &name) {
    while (isSpaceByte(*p))
      p++;
    // The name's bytes are kept by a mask below the first byte at or below
    // ' ' (its high bit is the lowest bit of `at`), so that no shift depends
    // on the name's length.
    const uint64_t w0 = load8(p);
    uint64_t at = endBits(w0);
    unsigned n = 0;
    if (at != 0) {
      name = Words{{w0 & belowEnd(at), 0, 0}};
    } else {
      const uint64_t w1 = load8(p + 8);
      at = endBits(w1);
      n = 8;
      if (at != 0) {
        name = Words{{w0, w1 & belowEnd(at), 0}};
      } else {
        const uint64_t w2 = load8(p + 16);
        at = endBits(w2);
        n = 16;
        if (at == 0 || static_cast<unsigned>(std::countr_zero(at)) / 8 > kNameMax - 16)
          return false;
        name = Words{{w0, w1, w2 & belowEnd(at)}};
      }
    }
    n += static_cast<unsigned>(std::countr_zero(at)) / 8;
    if (n == 0 || !isSpaceByte(p[n]))
      return false;
    p += n;
    return true;
  }

  // fastName for a name of 1 to 7 bytes, as its first word.
  static bool shortName(const unsigned char *&p, uint64_t &name) {
    while (isSpaceByte(*p))
      p++;
    const uint64_t w = load8(p);
    const uint64_t at = endBits(w);
    const unsigned n = static_cast<unsigned>(std::countr_zero(at)) / 8;  // 8 when at == 0
    if (at == 0 || n == 0 || !isSpaceByte(p[n]))
      return false;
    name = w & belowEnd(at);
    p += n;
    return true;
  }

  // The fast paths' integer: white space, an optional sign, then 1 to 7
  // digits not running into the block's end (a number there may go on in
  // the next block).
  bool fastInt(const unsigned char *&p, int &value) const {
    while (isSpaceByte(*p))
      p++;
    const bool negative = *p == '-';
    p += (*p == '-' || *p == '+') ? 1 : 0;
    // One digit, then white space (a byte of the block, never past its
    // end): the common weight, read without the word-wide steps below,
    // which cost about three times its instructions.
    const unsigned first = static_cast<unsigned>(*p) - '0';
    if (first < 10 && isSpaceByte(p[1])) {
      value = negative ? -static_cast<int>(first) : static_cast<int>(first);
      p++;
      return true;
    }
    // Byte values minus '0': a digit becomes 0..9, any other byte above 9.
    const uint64_t x = load8(p) ^ 0x3030303030303030;
    const uint64_t other = (((x & 0x7f7f7f7f7f7f7f7f) + 0x7676767676767676) | x) & kHigh;
    const int digits = std::countr_zero(other) / 8;  // 8 when no byte is another
    if (digits == 0 || digits == 8 || p + digits == e_)
      return false;
    // The digits, first digit in the lowest byte, moved to the top bytes of
    // an eight-digit number with leading zeros, then combined in pairs.
    uint64_t v = (x & ((uint64_t{1} << (8 * digits)) - 1)) << (8 * (8 - digits));
    v = ((v & 0x0f0f0f0f0f0f0f0f) * 2561) >> 8;
    v = ((v & 0x00ff00ff00ff00ff) * 6553601) >> 16;
    v = ((v & 0x0000ffff0000ffff) * 42949672960001) >> 32;
    const int magnitude = static_cast<int>(v);
    value = negative ? -magnitude : magnitude;
    p += digits;
    return true;
  }
  static bool isDigit(int c) { return c >= '0' && c <= '9'; }

  // The next byte, or -1 at the end of the input.
  int peek() {
    if (p_ == e_ && !refill())
      return -1;
    return *p_;
  }
  void skipSpace() {
    do {
      const unsigned char *p = p_;
      while (p < e_ && isSpace(*p))
        p++;
      p_ = p;
    } while (p_ == e_ && refill());
  }
  // Reads the next block; false, with nothing left to read, at the end of
  // the input or on a read error.
  bool refill() {
    if (done_)
      return false;
    const size_t n = std::fread(buf_.data(), 1, kBlock, f_);
    p_ = buf_.data();
    e_ = p_ + n;
    std::memset(buf_.data() + n, 0, kPad);  // ends the fast paths' scans at the block's end
    if (n == 0) {
      done_ = true;
      error_ = std::ferror(f_) != 0;
      return false;
    }
    return true;
  }

  FILE *f_;
  std::vector<unsigned char> buf_;
  const unsigned char *p_ = nullptr;  // the unread bytes of the block: [p_, e_)
  const unsigned char *e_ = nullptr;
  bool done_ = false;
  bool error_ = false;
};

}  // namespace graphimpl

#endif  // GRAPHREPORT_GRAPH_SCANNER_H_
