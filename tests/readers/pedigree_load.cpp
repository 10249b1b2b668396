// pedigree_load FORMAT FILE: loads a pedigree file (FORMAT dat, ped, ppd or
// sdf) as the program does, links it, and prints the number of members and
// the seconds that loading and linking took. For bench/pedigree.sh.

#include <chrono>
#include <cstdio>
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
  for (const auto& [text, value] : formats)
    if (std::strcmp(name, text) == 0) format = value;
  for (const auto& [text, value] : formats)
    if (std::strcmp(name, text) == 0) return true;
  return false;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  pedigree_format format{};
  if (argc != 3 || !format_named(argv[1], format)) {
    std::fprintf(stderr, "usage: pedigree_load dat|ped|ppd|sdf FILE\n");
    return 1;
  }
  error_modes quiet;
  quiet.silent();
  auto start = std::chrono::steady_clock::now();
  tab_pedigree members;
  data_file file;
  if (!file.open(argv[2], "r")) return 2;
  for (;;) {
    std::unique_ptr<tab_person> member = read_member(file, format);
    if (errors.code() != 0 || !member) break;
    if (!members.add(member)) break;
  }
  double load = seconds_since(start);
  int loaded = members.count();
  start = std::chrono::steady_clock::now();
  members.do_pointers();
  double link = seconds_since(start);
  std::printf("members %d (%d after linking) load %.4f link %.4f\n", loaded, members.count(), load, link);
  return 0;
}
