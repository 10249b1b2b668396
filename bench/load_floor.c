/* The floor of loading and linking a pedigree file: the least work that
 * stemma's loading and linking can do, for bench/pedigree.sh to set stemma's
 * time beside. Built by `cmake --build build --target bench`; run as
 *
 *   load_floor dat|ped|sdf FILE
 *
 * It does every part of the job that stemma must do, each the plainest way:
 * the file is read with read() in blocks of 1 MB, lines are found with
 * memchr, every field of the format is split as stemma's readers split it
 * (DAT: the identifier, the gender and diagnosis, the parents, the ten text
 * lines cut at 20 characters; PED: the four numbers, the sex, the phenotypes
 * split at runs of blanks, the identifiers made from the pedigree and
 * individual numbers, the diagnosis from the first phenotype; SDF: the fixed
 * columns, the identifiers joined from the family's and the individual's
 * words, the locus values, the diagnosis), the identifiers and texts are
 * kept in one growing block (with the line of each PED record, for the note
 * of an identifier given twice), each identifier is hashed into an open
 * table, each parent is looked up in it (a parent not in the file is added), and
 * the children and spouses of every member are listed. It prints the counts,
 * so that none of the work can be left out. No messages, no checks beyond
 * what splitting needs: a floor, not a reader. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { text_limit = 20, text_lines = 10, phenotype_length = 10, rest_limit = 100, block_size = 1 << 20 };

typedef struct {
  uint32_t id, father, mother; /* places of texts in the text block; 0 for none */
  uint32_t texts;              /* the place of the first of text_count texts */
  uint8_t text_count;
  char gender;
  int16_t diagnosis;
  int32_t father_at, mother_at; /* members, -1 for none */
  uint32_t children, spouses;   /* where the member's lists start in the link tables */
  uint32_t child_count, spouse_count;
  uint32_t line; /* PED: the record's line, for the note of an identifier given twice */
} member;

/* Texts one after another, each its length and its bytes, with room at the
 * end for reading a word past it. */
static char* texts;
static size_t texts_used = 1, texts_room;
static member* members;
static size_t member_count, member_room;

static void* grown(void* block, size_t* room, size_t needed, size_t each) {
  if (needed <= *room) return block;
  while (*room < needed) *room = *room ? *room * 2 : 1 << 16;
  block = realloc(block, *room * each);
  if (!block) {
    fputs("out of memory\n", stderr);
    exit(1);
  }
  return block;
}

static uint32_t keep(const char* text, size_t length) {
  texts = grown(texts, &texts_room, texts_used + length + 9, 1);
  uint32_t at = (uint32_t)texts_used;
  texts[at] = (char)length;
  memcpy(texts + at + 1, text, length);
  texts_used += length + 1;
  return at;
}

static member* new_member(void) {
  members = grown(members, &member_room, member_count + 1, sizeof(member));
  member* m = &members[member_count++];
  memset(m, 0, sizeof *m);
  m->gender = 'X';
  m->father_at = m->mother_at = -1;
  return m;
}

static int is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/* The first word of the text, at most limit characters. */
static size_t first_word(const char** text, size_t length, size_t limit) {
  const char* p = *text;
  const char* end = p + length;
  while (p < end && is_space(*p)) ++p;
  const char* start = p;
  while (p < end && !is_space(*p) && (size_t)(p - start) < limit) ++p;
  *text = start;
  return (size_t)(p - start);
}

/* A number of 16 bits after blanks: its value, and where it ends (at the
 * start when there is none). */
static const char* number(const char* p, const char* end, int* value) {
  const char* start = p;
  while (p < end && is_space(*p)) ++p;
  int negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  if (p == end || *p < '0' || *p > '9') return start;
  long v = 0;
  while (p < end && *p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
  if (v > 32767 + negative) return start;
  *value = (int)(negative ? -v : v);
  return p;
}

/* The file, a line at a time: each line without its line end. */
static int fd;
static char* block;
static size_t block_at, block_end;
static int at_end;
static uint32_t line_number;

static int next_line(const char** line, size_t* length) {
  for (;;) {
    char* start = block + block_at;
    char* feed = memchr(start, '\n', block_end - block_at);
    if (feed || at_end) {
      if (!feed && block_at == block_end) return 0;
      char* end = feed ? feed : block + block_end;
      block_at = feed ? (size_t)(feed - block) + 1 : block_end;
      if (end > start && end[-1] == '\r') --end;
      *line = start;
      *length = (size_t)(end - start);
      ++line_number;
      return 1;
    }
    /* The rest to the front, then more after it. */
    if (block_end - block_at > block_size) { /* a line of a megabyte: taken as the last */
      at_end = 1;
      continue;
    }
    memmove(block, start, block_end - block_at);
    block_end -= block_at;
    block_at = 0;
    ssize_t got = read(fd, block + block_end, block_size);
    if (got <= 0)
      at_end = 1;
    else
      block_end += (size_t)got;
  }
}

static void read_dat(void) {
  const char* line;
  size_t length;
  for (;;) {
    const char* word;
    size_t size;
    do {
      if (!next_line(&line, &length)) return;
      word = line;
      size = first_word(&word, length, text_limit);
    } while (size == 0);
    if (size == 3 && (word[0] | 32) == 'e' && (word[1] | 32) == 'n' && (word[2] | 32) == 'd') return;
    member* m = new_member();
    m->id = keep(word, size);
    if (!next_line(&line, &length)) return;
    const char* p = line;
    const char* end = line + length;
    while (p < end && is_space(*p)) ++p;
    if (p < end) {
      m->gender = (char)(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
      int diagnosis = 0;
      if (++p < end && *p == ',' && number(p + 1, end, &diagnosis) != p + 1) m->diagnosis = (int16_t)diagnosis;
    }
    if (!next_line(&line, &length)) return;
    p = line;
    end = line + length;
    while (p < end && is_space(*p)) ++p;
    const char* father = p;
    while (p < end && *p != ',' && !is_space(*p) && p - father < text_limit) ++p;
    if (p > father && p < end && *p == ',') {
      size_t father_length = (size_t)(p - father);
      const char* mother = p + 1;
      size_t mother_length = first_word(&mother, (size_t)(end - mother), text_limit);
      if (mother_length) {
        m->father = keep(father, father_length);
        m->mother = keep(mother, mother_length);
      }
    }
    for (int k = 0; k < text_lines && next_line(&line, &length); ++k) {
      if (length == 0) continue;
      uint32_t at = keep(line, length < text_limit ? length : text_limit);
      if (!m->text_count) m->texts = at;
      m->text_count = (uint8_t)(k + 1);
    }
  }
}

/* The decimal digits of the number, at least min_digits of them, from the end backwards; the start. */
static char* decimal(char* end, int number, int min_digits) {
  unsigned magnitude = number < 0 ? 0u - (unsigned)number : (unsigned)number;
  char* p = end;
  do {
    *--p = (char)('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude || end - p < min_digits - (number < 0));
  if (number < 0) *--p = '-';
  return p;
}

/* "%d%03d" of the pedigree and the individual. */
static uint32_t linkage_identifier(int pedigree, int individual) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* start = decimal(decimal(end, individual, 3), pedigree, 1);
  return keep(start, (size_t)(end - start));
}

static void read_ped(void) {
  const char* line;
  size_t length;
  while (next_line(&line, &length)) {
    const char* end = line + length;
    int numbers[4];
    const char* p = line;
    int k = 0;
    for (; k < 4; ++k) {
      const char* after = number(p, end, &numbers[k]);
      if (after == p) break;
      p = after;
    }
    if (k == 0) continue;
    while (p < end && is_space(*p)) ++p;
    if (k < 4 || p == end) return; /* stemma stops with "Bad PED file format" */
    member* m = new_member();
    m->line = line_number;
    m->gender = *p++ == '1' ? 'M' : 'F';
    m->id = linkage_identifier(numbers[0], numbers[1]);
    if (numbers[2]) m->father = linkage_identifier(numbers[0], numbers[2]);
    if (numbers[3]) m->mother = linkage_identifier(numbers[0], numbers[3]);
    while (p < end && is_space(*p)) ++p;
    if (end - p > rest_limit) end = p + rest_limit;
    /* Phenotypes: a run of two blanks or more ends one, a single blank is dropped. */
    char phenotype[phenotype_length];
    size_t used = 0;
    while (p <= end) {
      size_t run = 0;
      while (p + run < end && is_space(p[run])) ++run;
      if ((run >= 2 || p == end) && used) {
        if (m->text_count < text_lines) {
          uint32_t at = keep(phenotype, used);
          if (!m->text_count) m->texts = at;
          ++m->text_count;
        }
        used = 0;
      }
      if (p == end) break;
      if (run) {
        p += run;
        continue;
      }
      if (used < phenotype_length) phenotype[used++] = *p;
      ++p;
    }
    if (m->text_count) {
      int first = texts[m->texts + 1] - '1';
      m->diagnosis = (int16_t)(first > 0 ? first : 0);
    }
  }
}

/* Joins the family's word and the individual's word of columns from..from+width. */
static uint32_t joined_identifier(const char* family, size_t family_length, const char* line, size_t length,
                                  size_t from, size_t width) {
  if (length <= from) return 0;
  const char* word = line + from;
  size_t size = first_word(&word, length - from < width ? length - from : width, width);
  if (!size) return 0;
  char joined[16];
  memcpy(joined, family, family_length);
  memcpy(joined + family_length, word, size);
  return keep(joined, family_length + size);
}

static void read_sdf(void) {
  const char* line;
  size_t length;
  while (next_line(&line, &length)) {
    const char* word = line;
    if (first_word(&word, length, length) == 0) continue; /* a blank line */
    const char* family = line;
    size_t family_length = first_word(&family, length < 8 ? length : 8, 8);
    member* m = new_member();
    m->id = joined_identifier(family, family_length, line, length, 8, 4);
    if (!m->id) m->id = keep(family, family_length);
    if (length > 67) m->gender = line[67];
    m->father = joined_identifier(family, family_length, line, length, 68, 4);
    m->mother = joined_identifier(family, family_length, line, length, 72, 4);
    for (int k = 0; k < text_lines && 76 + 12 * (size_t)k + 4 < length; ++k) {
      const char* value = line + 76 + 12 * k + 4;
      size_t room = length - (76 + 12 * (size_t)k + 4);
      const char* p = value;
      size_t size = 0;
      while (size < 8 && size < room && p[size] != ' ') ++size;
      if (!size) continue;
      uint32_t at = keep(value, size);
      if (!m->text_count) m->texts = at;
      m->text_count = (uint8_t)(k + 1);
    }
    if (m->text_count) {
      const char* first = texts + m->texts + 1;
      size_t size = (size_t)(unsigned char)first[-1];
      const char* dash = memchr(first, '-', size);
      char c = dash ? (dash + 1 < first + size ? dash[1] : 0) : first[0];
      m->diagnosis = (int16_t)(c >= '2' && c <= '9' ? c - '1' : 0);
    }
  }
}

/* The identifier table: for each slot the identifier's hash and its
 * member's place plus one (0 when free). */
typedef struct {
  uint32_t hash, member;
} slot;
static slot* slots;
static size_t slot_mask;

static uint32_t hash(uint32_t text) {
  size_t length = (size_t)(unsigned char)texts[text];
  const char* p = texts + text + 1;
  uint64_t h = length * 0x9E3779B97F4A7C15u;
  for (size_t at = 0; at < length; at += 8) {
    uint64_t word = 0;
    memcpy(&word, p + at, 8);
    if (length - at < 8) word &= ~(uint64_t)0 >> (8 * (8 - (length - at)));
    h = (h ^ word) * 0xFF51AFD7ED558CCDu;
    h ^= h >> 32;
  }
  /* Every bit of the text into the low bits, where the table's place is taken. */
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53u;
  h ^= h >> 33;
  return (uint32_t)h;
}

static int same(uint32_t text, uint32_t other) {
  size_t length = (size_t)(unsigned char)texts[text];
  return length == (size_t)(unsigned char)texts[other] && memcmp(texts + text + 1, texts + other + 1, length) == 0;
}

/* The member that carries the identifier, or its free slot (with *found -1). */
static size_t find(uint32_t id, uint32_t h, int32_t* found) {
  for (size_t at = h & slot_mask;; at = (at + 1) & slot_mask) {
    if (!slots[at].member) {
      *found = -1;
      return at;
    }
    if (slots[at].hash == h && same(members[slots[at].member - 1].id, id)) {
      *found = (int32_t)slots[at].member - 1;
      return at;
    }
  }
}

/* A member whose identifier a member before it carries is counted, as
 * stemma notes it, and not put in the table. */
static size_t repeated;
static void insert(size_t position) {
  uint32_t h = hash(members[position].id);
  int32_t found;
  size_t at = find(members[position].id, h, &found);
  if (found < 0)
    slots[at] = (slot){h, (uint32_t)position + 1};
  else
    ++repeated;
}

static int32_t parent(uint32_t id, char gender) {
  uint32_t h = hash(id);
  int32_t found;
  size_t at = find(id, h, &found);
  if (found >= 0) return found;
  member* added = new_member();
  added->id = id;
  added->gender = gender;
  added->diagnosis = 100;
  slots[at] = (slot){h, (uint32_t)member_count};
  return (int32_t)member_count - 1;
}

static size_t link_all(size_t* spouse_links) {
  size_t size = 16;
  while (size < 2 * member_count + member_count / 8) size *= 2;
  slots = calloc(size, sizeof *slots);
  slot_mask = size - 1;
  for (size_t i = 0; i < member_count; ++i) insert(i);
  size_t read = member_count;
  for (size_t i = 0; i < read; ++i) {
    if (!members[i].father || !members[i].mother) continue;
    int32_t father = parent(members[i].father, 'M');
    int32_t mother = parent(members[i].mother, 'F');
    members[i].father_at = father;
    members[i].mother_at = mother;
  }
  /* Children: counted, then filled in the order of the members. */
  size_t links = 0;
  for (size_t i = 0; i < member_count; ++i) {
    if (members[i].father_at >= 0) ++members[members[i].father_at].child_count;
    if (members[i].mother_at >= 0) ++members[members[i].mother_at].child_count;
  }
  for (size_t i = 0; i < member_count; ++i) {
    members[i].children = (uint32_t)links;
    links += members[i].child_count;
    members[i].child_count = 0;
  }
  uint32_t* children = malloc((links + 1) * sizeof *children);
  for (size_t i = 0; i < member_count; ++i) {
    member* m = &members[i];
    if (m->father_at >= 0) children[members[m->father_at].children + members[m->father_at].child_count++] = (uint32_t)i;
    if (m->mother_at >= 0) children[members[m->mother_at].children + members[m->mother_at].child_count++] = (uint32_t)i;
  }
  /* Spouses: the other parent of each child, each once. */
  uint32_t* spouses = malloc((links + 1) * sizeof *spouses);
  size_t spouse_count = 0;
  for (size_t i = 0; i < member_count; ++i) {
    member* m = &members[i];
    m->spouses = (uint32_t)spouse_count;
    for (uint32_t k = 0; k < m->child_count; ++k) {
      const member* child = &members[children[m->children + k]];
      int32_t other = child->father_at == (int32_t)i ? child->mother_at : child->father_at;
      uint32_t s = m->spouses;
      while (s < spouse_count && spouses[s] != (uint32_t)other) ++s;
      if (s == spouse_count) spouses[spouse_count++] = (uint32_t)other;
    }
    m->spouse_count = (uint32_t)spouse_count - m->spouses;
  }
  *spouse_links = spouse_count;
  free(children);
  free(spouses);
  return links;
}

int main(int argc, char** argv) {
  if (argc != 3 || (fd = open(argv[2], O_RDONLY)) < 0) {
    fputs("usage: load_floor dat|ped|sdf FILE\n", stderr);
    return 2;
  }
  block = malloc(2 * block_size + 1);
  /* Room for the members and texts that a file of its size can hold, taken
   * by the system only as it is filled. */
  off_t size = lseek(fd, 0, SEEK_END);
  lseek(fd, 0, SEEK_SET);
  if (size > 0) {
    texts = grown(texts, &texts_room, 4 * (size_t)size + 64, 1);
    members = grown(members, &member_room, (size_t)size / 8 + 16, sizeof(member));
  }
  if (!strcmp(argv[1], "dat"))
    read_dat();
  else if (!strcmp(argv[1], "ped"))
    read_ped();
  else if (!strcmp(argv[1], "sdf"))
    read_sdf();
  else
    return 2;
  close(fd);
  size_t read = member_count, spouse_links = 0;
  size_t child_links = link_all(&spouse_links);
  printf(
      "%zu members read, %zu added, %zu identifiers given before, %zu child links, %zu spouse links, %zu bytes of "
      "texts\n",
      read, member_count - read, repeated, child_links, spouse_links, texts_used);
  return 0;
}
