/* Finds out whether the kernel moves feature reports through a hidraw
 * descriptor opened for reading only.
 *
 *   feature_probe /dev/hidrawN
 *
 * Opens the node O_RDONLY, sends the reader's "cursor to row 1, column 3"
 * and "read the cursor" commands as 131-byte feature reports and fetches the
 * answer. Prints one line per request and what the calling user is.
 * Exit status: 0 both requests worked and the answer names row 1, column 3;
 * 1 a request was refused or answered wrongly; 2 the node did not open. */

#include <errno.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#define REPORT_LENGTH 131

static int set_feature(int fd, const char* what, unsigned char* report) {
  int result = ioctl(fd, HIDIOCSFEATURE(REPORT_LENGTH), report);
  if (result == REPORT_LENGTH) {
    printf("set-feature (%s) on a read-only descriptor: works\n", what);
    return 1;
  }
  printf("set-feature (%s) on a read-only descriptor: refused (%d, %s)\n", what, result,
         result < 0 ? strerror(errno) : "short");
  return 0;
}

int main(int argc, char** argv) {
  unsigned char report[REPORT_LENGTH];
  int fd;
  int result;
  int ok = 1;

  if (argc != 2) {
    fprintf(stderr, "usage: feature_probe /dev/hidrawN\n");
    return 2;
  }
  printf("running as uid %u gid %u\n", (unsigned)getuid(), (unsigned)getgid());
  fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    printf("open %s read-only: %s\n", argv[1], strerror(errno));
    return 2;
  }

  memset(report, 0, sizeof report);
  report[1] = 0xB0; /* display */
  report[2] = 1;    /* cursor to */
  report[3] = 1;    /* row */
  report[4] = 3;    /* column */
  ok &= set_feature(fd, "cursor to 1,3", report);

  memset(report, 0, sizeof report);
  report[1] = 0xB0;
  report[2] = 3; /* read the cursor */
  ok &= set_feature(fd, "read cursor", report);

  memset(report, 0xEE, sizeof report);
  report[0] = 0;
  result = ioctl(fd, HIDIOCGFEATURE(REPORT_LENGTH), report);
  if (result < 0) {
    printf("get-feature on a read-only descriptor: refused (%s)\n", strerror(errno));
    ok = 0;
  } else {
    printf("get-feature on a read-only descriptor: works (%d bytes: %02x %02x %02x %02x %02x)\n",
           result, report[0], report[1], report[2], report[3], report[4]);
    if (result < 5 || report[1] != 0xB0 || report[2] != 3 || report[3] != 1 || report[4] != 3) {
      ok = 0;
    }
  }
  close(fd);
  return ok ? 0 : 1;
}
