/* Peer of the scale benchmark (bench/scale_bench.sh): reads a graphreport
 * input file, builds a directed igraph graph of its edges and prints
 * "Diameter: N", the largest finite hop distance over the ordered pairs
 * (igraph_diameter, directed, unconn = true).
 *   scale_igraph FILE
 * The file is read as graphreport reads it: the count, that many "name
 * weight" records, then "from to weight" records up to the first incomplete
 * one; an integer may be glued to the next token. A name listed twice keeps
 * its first index; an edge record naming an unknown vertex is dropped; of a
 * repeated ordered pair the later record wins, and weight 0 removes the
 * edge; self edges are left out (they never shorten or lengthen a distance).
 * Load and diameter times go to standard error:
 *   "load S s, diameter S s".
 * Exit status 0, or 1 on a read error, a malformed vertex section or a
 * failure inside igraph. */
#include <igraph.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static void *xmalloc(size_t n) {
  void *p = malloc(n == 0 ? 1 : n);
  if (p == NULL) {
    fprintf(stderr, "out of memory\n");
    exit(1);
  }
  return p;
}

static void *xrealloc(void *p, size_t n) {
  p = realloc(p, n == 0 ? 1 : n);
  if (p == NULL) {
    fprintf(stderr, "out of memory\n");
    exit(1);
  }
  return p;
}

static void *xcalloc(size_t n, size_t size) {
  void *p = calloc(n == 0 ? 1 : n, size);
  if (p == NULL) {
    fprintf(stderr, "out of memory\n");
    exit(1);
  }
  return p;
}

/* The whole file, NUL-terminated. */
static char *readAll(const char *path, size_t *len) {
  FILE *f = fopen(path, "rb");
  if (f == NULL)
    return NULL;
  size_t cap = 1 << 20, n = 0;
  char *buf = xmalloc(cap);
  for (;;) {
    if (cap - n < 2) {
      cap *= 2;
      buf = xrealloc(buf, cap);
    }
    const size_t got = fread(buf + n, 1, cap - n - 1, f);
    n += got;
    if (got == 0)
      break;
  }
  const int bad = ferror(f);
  fclose(f);
  if (bad) {
    free(buf);
    return NULL;
  }
  buf[n] = '\0';
  *len = n;
  return buf;
}

/* Token scanner over the buffer, with scanf's "%s" and "%d" rules. */
typedef struct {
  const char *p;
  const char *end;
} Scanner;

static int isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

static void skipSpace(Scanner *s) {
  while (s->p < s->end && isSpace(*s->p))
    s->p++;
}

/* A name: the longest run of non-space bytes (cut at a NUL byte, as a C
 * string would be). Returns 0 at the end of the input. */
static int scanName(Scanner *s, const char **name, size_t *len) {
  skipSpace(s);
  if (s->p == s->end)
    return 0;
  const char *b = s->p;
  while (s->p < s->end && !isSpace(*s->p))
    s->p++;
  *name = b;
  *len = strnlen(b, (size_t)(s->p - b));
  return 1;
}

/* An optionally signed decimal integer in the signed 32-bit range. */
static int scanInt(Scanner *s, long *out) {
  skipSpace(s);
  const char *q = s->p;
  int neg = 0;
  if (q < s->end && (*q == '+' || *q == '-')) {
    neg = *q == '-';
    q++;
  }
  if (q == s->end || *q < '0' || *q > '9')
    return 0;
  long long v = 0;
  while (q < s->end && *q >= '0' && *q <= '9') {
    if (v <= 1LL << 32)
      v = v * 10 + (*q - '0');
    q++;
  }
  if (neg)
    v = -v;
  if (v < INT32_MIN || v > INT32_MAX)
    return 0;
  s->p = q;
  *out = (long)v;
  return 1;
}

/* Open-addressing hash from name to the index of its first record. */
typedef struct {
  const char *name;
  size_t len;
  igraph_integer_t index;
} NameSlot;

static uint64_t hashBytes(const char *p, size_t n) {
  uint64_t h = 1469598103934665603ULL; /* FNV-1a */
  for (size_t i = 0; i < n; i++) {
    h ^= (unsigned char)p[i];
    h *= 1099511628211ULL;
  }
  return h;
}

static size_t tableSize(size_t n) {
  size_t cap = 16;
  while (cap < 2 * n)
    cap *= 2;
  return cap;
}

/* The slot holding `name`, or the empty slot where it would go (the table
 * is never full). */
static size_t nameSlot(const NameSlot *tab, size_t mask, const char *name, size_t len) {
  size_t i = (size_t)hashBytes(name, len) & mask;
  while (tab[i].name != NULL && (tab[i].len != len || memcmp(tab[i].name, name, len) != 0))
    i = (i + 1) & mask;
  return i;
}

/* Open-addressing hash from an ordered pair to its slot in the edge list;
 * grown at half full. */
typedef struct {
  uint64_t *key; /* from * 2^32 + to + 1; 0 marks an empty slot */
  size_t *at;
  size_t mask;
  size_t used;
} PairMap;

static uint64_t mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  return x;
}

static void pairInit(PairMap *m, size_t cap) {
  m->key = xcalloc(cap, sizeof *m->key);
  m->at = xmalloc(cap * sizeof *m->at);
  m->mask = cap - 1;
  m->used = 0;
}

/* The slot of `key` in a table of mask + 1 keys, or the empty slot where
 * it would go. */
static size_t pairSlot(const uint64_t *keys, size_t mask, uint64_t key) {
  size_t i = (size_t)mix(key) & mask;
  while (keys[i] != 0 && keys[i] != key)
    i = (i + 1) & mask;
  return i;
}

static void pairGrow(PairMap *m) {
  const size_t mask = 2 * m->mask + 1;
  uint64_t *keys = xcalloc(mask + 1, sizeof *keys);
  size_t *at = xmalloc((mask + 1) * sizeof *at);
  for (size_t i = 0; i <= m->mask; i++)
    if (m->key[i] != 0) {
      const size_t j = pairSlot(keys, mask, m->key[i]);
      keys[j] = m->key[i];
      at[j] = m->at[i];
    }
  free(m->key);
  free(m->at);
  m->key = keys;
  m->at = at;
  m->mask = mask;
}

/* The value of `key`, inserted as `at` when absent. */
static size_t *pairFind(PairMap *m, uint64_t key, size_t at) {
  if (2 * (m->used + 1) > m->mask + 1)
    pairGrow(m);
  const size_t i = pairSlot(m->key, m->mask, key);
  if (m->key[i] == 0) {
    m->key[i] = key;
    m->at[i] = at;
    m->used++;
  }
  return &m->at[i];
}

/* Reads the V vertex records into a name table of mask + 1 slots; NULL
 * when a record is incomplete. */
static NameSlot *readVertices(Scanner *s, size_t V, size_t *mask) {
  *mask = tableSize(V) - 1;
  NameSlot *names = xcalloc(*mask + 1, sizeof *names);
  for (size_t i = 0; i < V; i++) {
    const char *name = NULL;
    size_t len = 0;
    long wt = 0;
    if (!scanName(s, &name, &len) || !scanInt(s, &wt)) {
      fprintf(stderr, "vertex record %zu incomplete\n", i + 1);
      free(names);
      return NULL;
    }
    NameSlot *slot = &names[nameSlot(names, *mask, name, len)];
    if (slot->name == NULL) {
      slot->name = name;
      slot->len = len;
      slot->index = (igraph_integer_t)i;
    }
  }
  return names;
}

/* Edges in the order their pair first appears; a later record of the pair
 * overwrites the weight in place. */
typedef struct {
  igraph_integer_t *ends; /* from, to of edge i at 2i, 2i + 1 */
  long *wts;
  size_t n;
  size_t cap;
} EdgeList;

static void edgePut(EdgeList *el, PairMap *pairs, igraph_integer_t v, igraph_integer_t w, long wt) {
  const uint64_t key = ((uint64_t)v << 32 | (uint64_t)w) + 1;
  const size_t *at = pairFind(pairs, key, el->n);
  if (*at < el->n) {
    el->wts[*at] = wt;
    return;
  }
  if (el->n == el->cap) {
    el->cap *= 2;
    el->ends = xrealloc(el->ends, 2 * el->cap * sizeof *el->ends);
    el->wts = xrealloc(el->wts, el->cap * sizeof *el->wts);
  }
  el->ends[2 * el->n] = v;
  el->ends[2 * el->n + 1] = w;
  el->wts[el->n] = wt;
  el->n++;
}

/* Reads edge records up to the first incomplete one; returns the edges of
 * non-zero weight, packed at the front of el->ends, as their count. */
static size_t readEdges(Scanner *s, const NameSlot *names, size_t mask, EdgeList *el) {
  el->n = 0;
  el->cap = 1024;
  el->ends = xmalloc(2 * el->cap * sizeof *el->ends);
  el->wts = xmalloc(el->cap * sizeof *el->wts);
  PairMap pairs;
  pairInit(&pairs, 1024);
  for (;;) {
    const char *a = NULL, *b = NULL;
    size_t alen = 0, blen = 0;
    long wt = 0;
    if (!scanName(s, &a, &alen) || !scanName(s, &b, &blen) || !scanInt(s, &wt))
      break;
    /* An empty slot is an unknown vertex. */
    const NameSlot *va = &names[nameSlot(names, mask, a, alen)];
    const NameSlot *vb = &names[nameSlot(names, mask, b, blen)];
    if (va->name != NULL && vb->name != NULL && va->index != vb->index)
      edgePut(el, &pairs, va->index, vb->index, wt);
  }
  free(pairs.key);
  free(pairs.at);
  size_t kept = 0;
  for (size_t i = 0; i < el->n; i++)
    if (el->wts[i] != 0) {
      el->ends[2 * kept] = el->ends[2 * i];
      el->ends[2 * kept + 1] = el->ends[2 * i + 1];
      kept++;
    }
  return kept;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: scale_igraph FILE\n");
    return 1;
  }
  const double t0 = now();
  size_t len = 0;
  char *buf = readAll(argv[1], &len);
  if (buf == NULL) {
    fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  Scanner s = {buf, buf + len};
  long count = 0;
  if (!scanInt(&s, &count) || count < 0) {
    fprintf(stderr, "no vertex count\n");
    free(buf);
    return 1;
  }
  const size_t V = (size_t)count;
  size_t mask = 0;
  NameSlot *names = readVertices(&s, V, &mask);
  if (names == NULL) {
    free(buf);
    return 1;
  }
  EdgeList el;
  const size_t E = readEdges(&s, names, mask, &el);
  free(el.wts);
  free(names);
  free(buf);

  igraph_vector_int_t edges;
  igraph_t g;
  igraph_vector_int_view(&edges, el.ends, (igraph_integer_t)(2 * E));
  const igraph_error_t made = igraph_create(&g, &edges, (igraph_integer_t)V, IGRAPH_DIRECTED);
  free(el.ends);
  if (made != IGRAPH_SUCCESS)
    return 1;
  const double t1 = now();

  /* unconn = true: the largest finite distance; pairs with no path are
   * left out. */
  igraph_real_t diameter = 0;
  const igraph_error_t found =
      V > 0 ? igraph_diameter(&g, &diameter, NULL, NULL, NULL, NULL, IGRAPH_DIRECTED, 1)
            : IGRAPH_SUCCESS;
  const double t2 = now();
  igraph_destroy(&g);
  if (found != IGRAPH_SUCCESS)
    return 1;

  printf("Diameter: %lld\n", (long long)diameter);
  fprintf(stderr, "load %.3f s, diameter %.3f s\n", t1 - t0, t2 - t1);
  return 0;
}
