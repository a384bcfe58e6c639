/* wedgeport: open one HID device by its USB vendor and product identifiers
 * and push blocks of up to 255 bytes to it as 9-byte feature reports.
 *
 * Call KbdOpen, then KbdSendData as often as needed, then KbdClose. The
 * library holds one device for the whole process; make the calls from one
 * thread at a time. Every function returns -1 on failure.
 *
 * For C and C++ callers alike. */

#ifndef WEDGEPORT_H
#define WEDGEPORT_H

#include <stdint.h>

/* The calling convention of the three functions: __stdcall on 32-bit
 * Windows, where the exported names stay undecorated; the platform's own
 * elsewhere. */
#if defined(_WIN32) && !defined(_WIN64)
#define WEDGEPORT_CALL __stdcall
#else
#define WEDGEPORT_CALL
#endif

/* The library exports these three functions and nothing else. */
#if !defined(_WIN32) && (defined(__GNUC__) || defined(__clang__))
#define WEDGEPORT_API __attribute__((visibility("default")))
#else
#define WEDGEPORT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Looks for a present HID device whose identifiers are those in `id` and
 * keeps it open. `id` is text of at least 17 characters whose characters 4
 * to 7 hold the vendor identifier and 13 to 16 the product identifier, as
 * four hexadecimal digits each (upper or lower case), so that a fragment
 * like "VID_5A3C&PID_0034" can be passed as it is; the other characters are
 * not looked at. A device still open from an earlier call is closed first.
 * Returns the device's handle value (anything but -1) on success; -1 when
 * `id` is null, too short or not hexadecimal in those places, or when no
 * such device could be opened. */
WEDGEPORT_API int32_t WEDGEPORT_CALL KbdOpen(const char* id);

/* Closes the device. Returns 0, or -1 when nothing was opened since the
 * library was loaded or since the last KbdClose. A KbdOpen that found
 * nothing still counts as opened: KbdClose then returns 0. */
WEDGEPORT_API int32_t WEDGEPORT_CALL KbdClose(void);

/* Sends the first (length mod 256) bytes of `data` to the open device: a
 * header report announcing their number, then the bytes 8 to a report, the
 * last report padded with zeros. Waits 5 ms after each full report of 8
 * bytes, so 255 bytes take about 155 ms. Returns 0 when every report was
 * accepted or there was nothing to send (length mod 256 is 0); -1 when no
 * device is open, `data` is null, or a report was refused, in which case
 * the reports after it were not sent and the device stays open. */
WEDGEPORT_API int32_t WEDGEPORT_CALL KbdSendData(const unsigned char* data, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif /* WEDGEPORT_H */
