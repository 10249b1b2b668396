// Reads the fuzzer's bytes as a pedigree file of one format, the way the
// loader does, links what was read and writes it out as a DAT file. Any
// crash, overrun, hang or undefined behaviour is a fault.

#include <cstdint>
#include <cstdio>

#include "fuzz_support.h"
#include "pedigree/pedigree.h"
#include "readers/read_member.h"
#include "shared/data_file.h"
#include "shared/error_reporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  record_reports_only();

  // An empty file is a case of the unit tests; fmemopen takes no empty buffer.
  if (size == 0) return 0;
  std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!stream) return 0;
  data_file file;
  file.attach(stream, "fuzzed");
  tab_pedigree members;
  for (;;) {
    std::unique_ptr<tab_person> member = read_member(file, FUZZED_FORMAT);
    if (errors.code() != 0 || !member) break;
    if (!members.add(member)) break;
  }
  errors.clear_code();
  members.do_pointers();
  members.reset_all_layouts();

  data_file out;
  if (out.open("/dev/null", "w")) members.save_all(out);
  return 0;
}
