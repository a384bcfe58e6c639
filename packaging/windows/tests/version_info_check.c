// Reads a program's or DLL's version information and application manifest through the system's
// own calls, as Explorer's properties and the program loader read them:
//   version_info_check FILE VERSION PUBLISHER PRODUCT
// Exit status 0 when every value is as expected, 1 with a line per difference otherwise.

#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

static int problems = 0;

static void Problem(const wchar_t* file, const char* what) {
  fwprintf(stderr, L"%ls: %hs\n", file, what);
  ++problems;
}

// The string of NAME in the US English block, or NULL.
static const wchar_t* StringValue(void* info, const wchar_t* name) {
  wchar_t query[128];
  swprintf(query, 128, L"\\StringFileInfo\\040904B0\\%ls", name);
  wchar_t* value = NULL;
  UINT length = 0;
  if (!VerQueryValueW(info, query, (void**)&value, &length) || length == 0) return NULL;
  return value;
}

static void Expect(const wchar_t* file, void* info, const wchar_t* name, const wchar_t* expected,
                   int whole) {
  const wchar_t* value = StringValue(info, name);
  if (value == NULL) {
    fwprintf(stderr, L"%ls: no %ls\n", file, name);
    ++problems;
  } else if (whole ? wcscmp(value, expected) != 0 : wcsstr(value, expected) == NULL) {
    fwprintf(stderr, L"%ls: %ls is \"%ls\", expected %ls\"%ls\"\n", file, name, value,
             whole ? L"" : L"it to contain ", expected);
    ++problems;
  }
}

static void CheckManifest(const wchar_t* file) {
  HMODULE module = LoadLibraryExW(file, NULL, LOAD_LIBRARY_AS_DATAFILE);
  if (module == NULL) {
    Problem(file, "cannot be loaded to read its manifest");
    return;
  }
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
  const char* text = loaded ? (const char*)LockResource(loaded) : NULL;
  if (text == NULL) {
    Problem(file, "has no application manifest (RT_MANIFEST 1)");
  } else {
    const DWORD size = SizeofResource(module, found);
    const char* wanted[] = {"level=\"asInvoker\"", "PerMonitorV2",
                            "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"};
    for (size_t i = 0; i < sizeof wanted / sizeof wanted[0]; ++i) {
      int seen = 0;
      const size_t length = strlen(wanted[i]);
      for (DWORD at = 0; at + length <= size && !seen; ++at)
        seen = memcmp(text + at, wanted[i], length) == 0;
      if (!seen) {
        fwprintf(stderr, L"%ls: the manifest lacks %hs\n", file, wanted[i]);
        ++problems;
      }
    }
  }
  FreeLibrary(module);
}

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 5) {
    fwprintf(stderr, L"usage: version_info_check FILE VERSION PUBLISHER PRODUCT\n");
    return 2;
  }
  const wchar_t* file = argv[1];
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  static char info[65536];
  if (size == 0 || size > sizeof info || !GetFileVersionInfoW(file, 0, size, info)) {
    Problem(file, "has no version information");
    return 1;
  }
  Expect(file, info, L"FileVersion", argv[2], 1);
  Expect(file, info, L"ProductVersion", argv[2], 1);
  Expect(file, info, L"CompanyName", argv[3], 1);
  Expect(file, info, L"ProductName", argv[4], 1);
  Expect(file, info, L"LegalCopyright", L"MIT", 0);
  const size_t length = wcslen(file);
  if (length > 4 && _wcsicmp(file + length - 4, L".exe") == 0) CheckManifest(file);
  if (problems == 0) wprintf(L"%ls: version information and manifest as expected\n", file);
  return problems == 0 ? 0 : 1;
}
