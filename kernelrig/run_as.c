/* Runs a command as another user, for checks that must not run as root.
 *
 *   run_as UID GID COMMAND [ARGUMENT...]
 *
 * Drops the supplementary groups, then takes GID and UID (in that order, as
 * only root may change the group) and executes COMMAND, found on PATH. */

#include <errno.h>
#include <grp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int parse_id(const char* text, unsigned* id) {
  char* end;
  unsigned long value;
  errno = 0;
  value = strtoul(text, &end, 10);
  if (errno != 0 || *text == '\0' || *end != '\0' || value > 0xFFFFFFFEul) return 0;
  *id = (unsigned)value;
  return 1;
}

int main(int argc, char** argv) {
  unsigned uid;
  unsigned gid;
  if (argc < 4 || !parse_id(argv[1], &uid) || !parse_id(argv[2], &gid)) {
    fprintf(stderr, "usage: run_as UID GID COMMAND [ARGUMENT...] (UID and GID as numbers)\n");
    return 2;
  }
  if (setgroups(0, NULL) != 0 || setgid((gid_t)gid) != 0 || setuid((uid_t)uid) != 0) {
    fprintf(stderr, "run_as: cannot become %u:%u: %s (run it as root)\n", uid, gid,
            strerror(errno));
    return 2;
  }
  execvp(argv[3], argv + 3);
  fprintf(stderr, "run_as: cannot run %s: %s\n", argv[3], strerror(errno));
  return 127;
}
