/* wedgeport.dll as a 32-bit Windows program uses it: loaded by name, its
 * three functions found under their plain names, each called as __stdcall.
 * A __stdcall function removes its arguments from the stack itself; a
 * function built with another convention leaves them there, which the
 * caller's stack pointer shows. Runs with no reader present, so KbdOpen
 * finds nothing.
 *
 * Usage: wedgeport_dll_load_test LIBRARY.dll
 * Exit status 0 when every check holds, 1 otherwise (each failure on
 * standard error). */

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

/* Pushes `count` arguments right to left, calls `function`, stores what it
 * returns in `*result` and returns by how many bytes the stack pointer moved
 * over the call: 0 when the function removed its arguments, -4 * count when
 * it left them to the caller. The stack pointer is put back either way. */
int32_t CallMeasuringStack(FARPROC function, const uint32_t* arguments, uint32_t count,
                           int32_t* result);

__asm__(
    ".text\n"
    ".globl _CallMeasuringStack\n"
    "_CallMeasuringStack:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl %esp, %edi\n" /* the stack pointer before the call; callees keep %edi */
    "  movl 16(%ebp), %ecx\n"
    "  movl 12(%ebp), %esi\n"
    "1:\n"
    "  testl %ecx, %ecx\n"
    "  jz 2f\n"
    "  pushl -4(%esi,%ecx,4)\n"
    "  decl %ecx\n"
    "  jmp 1b\n"
    "2:\n"
    "  call *8(%ebp)\n"
    "  movl 20(%ebp), %ecx\n"
    "  movl %eax, (%ecx)\n"
    "  movl %esp, %eax\n"
    "  subl %edi, %eax\n"
    "  movl %edi, %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");

static int failures = 0;

static void Check(int holds, const char* what) {
  if (!holds) {
    fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

static void CheckCall(const char* name, FARPROC function, const uint32_t* arguments, uint32_t count,
                      int32_t expected) {
  int32_t result = 0;
  const int32_t moved = CallMeasuringStack(function, arguments, count, &result);
  if (moved != 0) {
    fprintf(stderr,
            "FAILED: %s moved the caller's stack pointer by %ld bytes: it is not __stdcall\n", name,
            (long)moved);
    ++failures;
  }
  if (result != expected) {
    fprintf(stderr, "FAILED: %s returned %ld, expected %ld\n", name, (long)result, (long)expected);
    ++failures;
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s LIBRARY.dll\n", argv[0]);
    return 2;
  }
  /* The simulated reader would answer KbdOpen; this test wants no reader at all. */
  _putenv("MSR_SIMULATED_READER=");

  const HMODULE library = LoadLibraryA(argv[1]);
  if (library == NULL) {
    fprintf(stderr, "FAILED: LoadLibraryA(\"%s\") failed with error %lu\n", argv[1],
            (unsigned long)GetLastError());
    return 1;
  }
  const FARPROC open = GetProcAddress(library, "KbdOpen");
  const FARPROC close = GetProcAddress(library, "KbdClose");
  const FARPROC send = GetProcAddress(library, "KbdSendData");
  Check(open != NULL, "KbdOpen is exported under its plain name");
  Check(close != NULL, "KbdClose is exported under its plain name");
  Check(send != NULL, "KbdSendData is exported under its plain name");

  /* The names a __stdcall function has before the .def file renames it. */
  static const char* const kDecorated[] = {"_KbdOpen@4", "KbdOpen@4",      "_KbdClose@0",
                                           "KbdClose@0", "_KbdSendData@8", "KbdSendData@8"};
  for (size_t i = 0; i < sizeof kDecorated / sizeof kDecorated[0]; ++i) {
    if (GetProcAddress(library, kDecorated[i]) != NULL) {
      fprintf(stderr, "FAILED: the decorated name %s is exported\n", kDecorated[i]);
      ++failures;
    }
  }

  if (open != NULL && close != NULL && send != NULL) {
    static const char kId[] = "VID_1209&PID_0001";
    static const unsigned char kBytes[] = {'a', 'b', 'c'};
    const uint32_t openArguments[] = {(uint32_t)(uintptr_t)kId};
    const uint32_t sendArguments[] = {(uint32_t)(uintptr_t)kBytes, sizeof kBytes};
    CheckCall("KbdOpen", open, openArguments, 1, -1);
    /* Nothing was found, so nothing can be sent; the failed open still counts for KbdClose. */
    CheckCall("KbdSendData", send, sendArguments, 2, -1);
    CheckCall("KbdClose", close, NULL, 0, 0);
  }

  FreeLibrary(library);
  if (failures == 0) printf("wedgeport DLL: plain names, __stdcall, no device: all checks hold\n");
  return failures == 0 ? 0 : 1;
}
