/* Prints the key presses and releases an input device reports, as the
 * kernel made them of a keyboard's input reports.
 *
 *   key_events /dev/input/eventN
 *
 * One line per key event, "down CODE" or "up CODE" with the kernel's key
 * code (linux/input-event-codes.h), written as it comes; repeats and every
 * other kind of event are left out. Runs until it is stopped or the device
 * goes. Exit status: 0 the device went, 2 the node did not open. */

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: key_events /dev/input/eventN\n");
    return 2;
  }
  int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    fprintf(stderr, "key_events: cannot open %s: %s\n", argv[1], strerror(errno));
    return 2;
  }
  /* The checks read the file while this runs. */
  setvbuf(stdout, NULL, _IOLBF, 0);
  struct input_event event;
  for (;;) {
    ssize_t got = read(fd, &event, sizeof event);
    if (got < 0 && errno == EINTR) continue;
    if (got != (ssize_t)sizeof event) break;
    if (event.type == EV_KEY && (event.value == 0 || event.value == 1)) {
      printf("%s %u\n", event.value ? "down" : "up", (unsigned)event.code);
    }
  }
  close(fd);
  return 0;
}
