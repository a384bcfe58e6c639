/* Sends the bytes of a file to a HID device through wedgeport.
 *
 *   feed_file VID_5A3C&PID_0034 file.txt
 *
 * Opens the device whose identifiers the first argument names, sends the
 * file in blocks of at most 255 bytes, and closes the device. */

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "wedgeport.h"

/* The most one KbdSendData call carries. */
#define BLOCK_SIZE 255

static int send_file(FILE* file, const char* name) {
  unsigned char block[BLOCK_SIZE];
  size_t count;
  while ((count = fread(block, 1, sizeof block, file)) > 0) {
    if (KbdSendData(block, (uint32_t)count) != 0) {
      fprintf(stderr, "feed_file: the device refused the data of %s; was it unplugged?\n", name);
      return 0;
    }
  }
  if (ferror(file)) {
    fprintf(stderr, "feed_file: cannot read %s: %s\n", name, strerror(errno));
    return 0;
  }
  return 1;
}

int main(int argc, char** argv) {
  FILE* file;
  int sent;

  if (argc != 3) {
    fprintf(stderr, "usage: feed_file VID_vvvv&PID_pppp FILE\n");
    return 2;
  }
  file = fopen(argv[2], "rb");
  if (file == NULL) {
    fprintf(stderr, "feed_file: cannot open %s: %s\n", argv[2], strerror(errno));
    return 1;
  }
  if (KbdOpen(argv[1]) == -1) {
    fprintf(stderr,
            "feed_file: no device %s could be opened. Give the identifiers as VID_vvvv&PID_pppp "
            "in hexadecimal, check that the device is plugged in and that you may write to it.\n",
            argv[1]);
    fclose(file);
    return 1;
  }
  sent = send_file(file, argv[2]);
  fclose(file);
  KbdClose();
  return sent ? 0 : 1;
}
