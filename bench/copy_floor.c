/* The floor of a picture tool's file work, for bench/picture_tools.sh to set
 * the tools' times beside:
 *
 *   copy_floor OUT IN...
 *
 * copies the inputs' bytes one after another into a new file beside OUT
 * (its room set aside at once), inside the system (copy_file_range, as cp
 * copies), writes it through to
 * the disk (fsync) and renames it over OUT: the file work of a tool that
 * reads its pictures and puts a new one in the place of an old one, with
 * nothing of the pictures' own (no header, no rows moved). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    fputs("usage: copy_floor OUT IN...\n", stderr);
    return 2;
  }
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.floor-%d.tmp", argv[1], (int)getpid());
  int out = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) return perror(temporary), 1;
  /* The room of the whole file at once, as the tools set it aside. */
  off_t total = 0;
  for (int k = 2; k < argc; ++k) {
    struct stat input;
    if (stat(argv[k], &input) == 0) total += input.st_size;
  }
  if (total > 0) fallocate(out, 0, 0, total);
  for (int k = 2; k < argc; ++k) {
    int in = open(argv[k], O_RDONLY | O_CLOEXEC);
    if (in < 0) return perror(argv[k]), 1;
    ssize_t copied;
    while ((copied = copy_file_range(in, NULL, out, NULL, 1 << 30, 0)) > 0) {
    }
    if (copied < 0) return perror(argv[k]), 1;
    close(in);
  }
  if (fsync(out) != 0 || close(out) != 0 || rename(temporary, argv[1]) != 0) return perror(argv[1]), 1;
  return 0;
}
