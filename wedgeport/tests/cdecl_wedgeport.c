/* A library with wedgeport's three names and argument lists built with the
 * wrong calling convention (__cdecl): the DLL load test must fail on it. */

#include <stdint.h>

__declspec(dllexport) int32_t __cdecl KbdOpen(const char* id) {
  (void)id;
  return -1;
}

__declspec(dllexport) int32_t __cdecl KbdClose(void) {
  return 0;
}

__declspec(dllexport) int32_t __cdecl KbdSendData(const unsigned char* data, uint32_t length) {
  (void)data;
  (void)length;
  return -1;
}
