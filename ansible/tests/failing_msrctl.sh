#!/bin/sh
# Stands for msrctl on a terminal with three readers, for fleet.yml: with "verify --json" the
# first and third readers hold another track 2 suffix and the second cannot be read; "update
# --json" of the first and the third writes the first and fails on the third after the keyboard
# layout table. Every run is logged to the file named by the variable FAKE_MSRCTL_LOG.
echo "$*" >> "$FAKE_MSRCTL_LOG"
case " $* " in
  *" verify "*)
    cat << 'DOCUMENT'
{
  "schema": 1,
  "command": "verify",
  "file": "office.map",
  "succeeded": false,
  "exitStatus": 1,
  "readers": [
    {"path": "/dev/hidraw1", "succeeded": false, "differences": [{"setting": "track 2 suffix", "key": "TK2S", "file": "<CR>", "reader": ";"}], "error": {"status": 5, "class": "differs", "message": "differs: track 2 suffix (file \"<CR>\", reader \";\")"}},
    {"path": "/dev/hidraw2", "succeeded": false, "differences": [], "error": {"status": 1, "class": "reader", "message": "read-back incomplete: the reader refused the card texts (frame 90 00); not read: card texts, decode settings. Check the reader's connection and run the command again."}},
    {"path": "/dev/hidraw3", "succeeded": false, "differences": [{"setting": "track 2 suffix", "key": "TK2S", "file": "<CR>", "reader": ";"}], "error": {"status": 5, "class": "differs", "message": "differs: track 2 suffix (file \"<CR>\", reader \";\")"}}
  ],
  "error": {"status": 1, "class": "reader", "message": "readers that match \"office.map\": 0 of 3; not: /dev/hidraw1, /dev/hidraw2, /dev/hidraw3."}
}
DOCUMENT
    exit 1
    ;;
  *" update "*)
    cat << 'DOCUMENT'
{
  "schema": 1,
  "command": "update",
  "file": "office.map",
  "succeeded": false,
  "exitStatus": 1,
  "readers": [
    {"path": "/dev/hidraw1", "succeeded": true, "written": ["keyboard layout table", "decode settings"], "error": null},
    {"path": "/dev/hidraw3", "succeeded": false, "written": ["keyboard layout table"], "error": {"status": 1, "class": "reader", "message": "the reader did not answer the card texts. Check the reader's connection and run the command again."}}
  ],
  "error": {"status": 1, "class": "reader", "message": "readers updated: 1 of 2; not: /dev/hidraw3."}
}
DOCUMENT
    exit 1
    ;;
esac
echo "msrctl: unexpected command line: $*" >&2
exit 2
