#!/bin/sh
# Stands for msrctl on a terminal with two readers, for fleet.yml: with "verify --json" the first
# reader holds another track 2 suffix and the second cannot be read; "update --json" of the first
# succeeds. Every run is logged to the file named by the variable FAKE_MSRCTL_LOG.
echo "$*" >> "$FAKE_MSRCTL_LOG"
case " $* " in
  *" verify "*)
    cat << 'DOCUMENT'
{
  "command": "verify",
  "file": "office.map",
  "succeeded": false,
  "exitStatus": 1,
  "readers": [
    {"path": "/dev/hidraw1", "succeeded": false, "differences": [{"setting": "track 2 suffix", "file": "<CR>", "reader": ";"}], "error": {"status": 1, "class": "reader", "message": "differs: track 2 suffix (file \"<CR>\", reader \";\")"}},
    {"path": "/dev/hidraw2", "succeeded": false, "differences": [], "error": {"status": 1, "class": "reader", "message": "read-back incomplete: the reader refused the card texts (frame 90 00); not read: card texts, decode settings. Check the reader's connection and run the command again."}}
  ],
  "error": {"status": 1, "class": "reader", "message": "readers that match \"office.map\": 0 of 2; not: /dev/hidraw1, /dev/hidraw2."}
}
DOCUMENT
    exit 1
    ;;
  *" update "*)
    cat << 'DOCUMENT'
{
  "command": "update",
  "file": "office.map",
  "succeeded": true,
  "exitStatus": 0,
  "readers": [
    {"path": "/dev/hidraw1", "succeeded": true, "written": ["keyboard layout table", "decode settings"], "error": null}
  ],
  "error": null
}
DOCUMENT
    exit 0
    ;;
esac
echo "msrctl: unexpected command line: $*" >&2
exit 2
