// pedigree_load FORMAT FILE [ROUNDS]: loads a pedigree file (FORMAT dat, ped,
// ppd or sdf) through the program's reader into a pedigree, links it, and
// prints the number of members and the shortest time that reading and
// linking took in ROUNDS rounds (1). For a look inside bench/pedigree.sh.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pedigree/pedigree.h"
#include "readers/read_member.h"
#include "shared/error_reporter.h"

namespace {

bool format_named(const char* name, pedigree_format& format) {
  const std::pair<const char*, pedigree_format> formats[] = {{"dat", pedigree_format::dat},
                                                             {"ped", pedigree_format::ped},
                                                             {"ppd", pedigree_format::ppd},
                                                             {"sdf", pedigree_format::sdf}};
  for (const auto& [text, value] : formats) {
    if (std::strcmp(name, text) == 0) {
      format = value;
      return true;
    }
  }
  return false;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  pedigree_format format{};
  if (argc < 3 || argc > 4 || !format_named(argv[1], format)) {
    std::fprintf(stderr, "usage: pedigree_load dat|ped|ppd|sdf FILE [ROUNDS]\n");
    return 1;
  }
  int rounds = argc == 4 ? std::atoi(argv[3]) : 1;
  error_modes quiet;
  quiet.silent();
  double load = 1e9, link = 1e9;
  int loaded = 0, linked = 0;
  for (int round = 0; round < rounds; ++round) {
    errors.clear_code();
    auto start = std::chrono::steady_clock::now();
    tab_pedigree members;
    data_file file;
    if (!file.open(argv[2], "r")) return 2;
    member_reader reader(file, format);
    while (reader.add_next(members)) {
    }
    reader.note_repeated_identifiers(members);
    load = std::min(load, seconds_since(start));
    loaded = members.count();
    start = std::chrono::steady_clock::now();
    members.do_pointers();
    link = std::min(link, seconds_since(start));
    linked = members.count();
  }
  std::printf("members %d (%d after linking) load %.4f link %.4f\n", loaded, linked, load, link);
  return 0;
}
