// Prints the key table as "usage evdev" lines, for the X test's script, which sends the
// preview's key presses as X key codes (evdev + 8).

#include <cstdio>

#include "typing/key_table.h"

int main() {
  for (const typing::KeyRow& row : typing::KeyTable()) {
    std::printf("%d %d\n", row.usage, row.evdev);
  }
  return 0;
}
