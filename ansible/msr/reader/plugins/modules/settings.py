# -*- coding: utf-8 -*-

# Copyright (c) 2026-2027 the hid-msr-selvor developers
# SPDX-License-Identifier: MIT
# No "#!" line, as in Debian's own modules: Ansible finds the target's Python for it.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: settings
short_description: Keep USB magnetic-stripe card readers configured from a settings file
version_added: "1.0.3"
description:
  - Checks the card readers attached to the managed machine against a settings file (C(.map), as
    the configuration window saves it) with C(msrctl verify), and writes the file with one
    C(msrctl update) run to every reader that holds other settings (C(--device) once per
    reader). A second run changes nothing.
  - A settings file's lines end with CR LF, as the window and msrctl write them; a file whose
    lines end with LF only (edited or checked out on Linux, say) is refused with msrctl's
    message before any reader is touched.
  - The readers are driven by the C(msrctl) program of the Debian package C(msrctl), which must be
    installed on the managed machine.
  - A reader that cannot be read or written fails the task with msrctl's message; the other
    readers are still checked and updated.
options:
  path:
    description:
      - The settings file on the managed machine.
    type: path
    required: true
  key_file:
    description:
      - The key code file of the "Others" keyboard layout on the managed machine, needed when
        line 13 of the settings file selects that layout.
    type: path
  device:
    description:
      - The device path of the one reader to configure, as C(msrctl devices) lists it
        (C(/dev/hidraw3)).
      - Mutually exclusive with I(all). Without I(device) and I(all) the first reader found is
        configured.
    type: str
  all:
    description:
      - Configure every reader attached to the machine. Mutually exclusive with I(device).
    type: bool
    default: false
  state:
    description:
      - C(present) makes the readers hold the settings of the file.
    type: str
    choices: [present]
    default: present
  msrctl:
    description:
      - The path of the msrctl program. By default it is searched for on the PATH; the Debian
        package C(msrctl) installs it as C(/usr/bin/msrctl).
    type: path
  simulated_reader:
    description:
      - Work on simulated readers instead of the machine's devices, for tests and
        demonstrations. The state file of one simulated reader, or a folder of them as
        C(msrctl sim-init) creates it.
    type: path
extends_documentation_fragment:
  - action_common_attributes
attributes:
  check_mode:
    support: full
    details: The readers are read, never written.
  diff_mode:
    support: full
    details: Per reader, each setting that differs with the reader's value and the file's.
  platform:
    platforms: posix
notes:
  - C(msrctl) is run with C(--json) and must print documents whose C(schema) is 1; a reader that
    holds other settings is told by C(msrctl verify)'s exit status 5 (class C(differs)), one
    that cannot be read by 1. Its exit statuses and its JSON documents are described in
    the manual page msrctl(1) (C(man msrctl)) and in the README, both installed by the Debian
    package C(msrctl) (C(/usr/share/doc/msrctl/README.md.gz)).
  - The package's udev rule lets only the user logged in at the terminal's seat open a reader.
    A play that logs in as another user (over SSH, as Ansible does) needs C(become) on
    this task, or it fails with msrctl's message that the reader is not accessible (exit status
    4).
author:
  - hid-msr-selvor developers
"""

EXAMPLES = r"""
- name: Every reader of the terminal holds the office settings
  msr.reader.settings:
    path: /etc/card-reader/office.map
    all: true

- name: The reader at /dev/hidraw3 holds the settings of a German keyboard layout
  msr.reader.settings:
    path: /etc/card-reader/german.map
    key_file: /usr/share/hid_msr_selvor/germany.key
    device: /dev/hidraw3

- name: Three simulated readers, made with "msrctl sim-init drawer 3"
  msr.reader.settings:
    path: office.map
    all: true
    simulated_reader: drawer
"""

RETURN = r"""
readers:
  description:
    - One entry per reader checked, in the order msrctl found them; on a failure too (empty
      when the task failed before any reader was checked).
  returned: always
  type: list
  elements: dict
  contains:
    path:
      description: The reader's device path.
      type: str
      sample: /dev/hidraw3
    changed:
      description:
        - Whether the reader was written (in check mode, whether it would be).
      type: bool
      sample: true
    differences:
      description:
        - The settings the reader held differently from the file when the task began.
        - Texts and sentinels are strings in the settings file's notation, track modes and the
          output order numbers; the keyboard layout table's values are null.
      type: list
      elements: dict
      contains:
        setting:
          description: The setting's name.
          type: str
          sample: track 2 suffix
        key:
          description: The setting's key in the settings file.
          type: str
          sample: TK2S
        file:
          description: What the settings file gives.
          type: raw
          sample: "<CR>"
        reader:
          description: What the reader held.
          type: raw
          sample: ";"
"""

import json
import os

from ansible.module_utils.basic import AnsibleModule

# The shape of msrctl's documents that this module reads ("schema" in each).
SCHEMA = 1


def run_msrctl(module, command, readers):
    """Runs msrctl with --json; returns its exit status and its result document. Without a
    document the task fails and returns `readers`, the readers known so far."""
    command = command + ["--json"]
    rc, out, err = module.run_command(command)
    try:
        document = json.loads(out)
    except ValueError:
        document = None
    if isinstance(document, dict) and document.get("schema") != SCHEMA:
        module.fail_json(
            msg="msrctl printed a document of schema %s; this module reads schema %d. Install "
            "the msrctl and the collection of one release." % (document.get("schema"), SCHEMA),
            rc=rc,
            cmd=command,
            changed=False,
            readers=readers,
        )
    if not isinstance(document, dict):
        if rc == 2:
            # msrctl refused its command line: no reader was written.
            for reader in readers:
                reader["changed"] = False
        module.fail_json(
            msg="msrctl gave no result document: %s"
            % (err.strip() or "exit status %d" % rc),
            rc=rc,
            stdout=out,
            stderr=err,
            cmd=command,
            changed=False,
            readers=readers,
        )
    return rc, document


def error_message(entry):
    error = entry.get("error") or {}
    return error.get("message") or "msrctl reported a failure without a message"


def shown(value, held):
    if value is None:
        return "(the table the reader holds)" if held else "(the table the file selects)"
    if isinstance(value, str):
        return json.dumps(value, ensure_ascii=False)
    return str(value)


def reader_diff(path, settings_file, differences):
    before = "".join(
        "%s: %s\n" % (d["setting"], shown(d["reader"], True)) for d in differences
    )
    after = "".join(
        "%s: %s\n" % (d["setting"], shown(d["file"], False)) for d in differences
    )
    return {
        "before_header": "%s (reader)" % path,
        "after_header": "%s (%s)" % (path, settings_file),
        "before": before,
        "after": after,
    }


def main():
    module = AnsibleModule(
        argument_spec=dict(
            path=dict(type="path", required=True),
            key_file=dict(type="path"),
            device=dict(type="str"),
            all=dict(type="bool", default=False),
            state=dict(type="str", default="present", choices=["present"]),
            msrctl=dict(type="path"),
            simulated_reader=dict(type="path"),
        ),
        supports_check_mode=True,
    )
    params = module.params
    # Checked here rather than by AnsibleModule, so that this failure returns readers too.
    if params["device"] and params["all"]:
        module.fail_json(
            msg="device and all exclude each other: name one reader with device, or every "
            "reader with all.",
            changed=False,
            readers=[],
        )
    program = params["msrctl"] or module.get_bin_path("msrctl")
    if not program:
        module.fail_json(
            msg="msrctl was not found on the PATH of the managed machine; install the msrctl "
            "package there or name the program with the option msrctl.",
            changed=False,
            readers=[],
        )
    # Checked before running it: run_command would fail the task itself, without readers.
    if not os.path.isfile(program) or not os.access(program, os.X_OK):
        module.fail_json(
            msg="msrctl %s cannot be run: it is %s. Name the msrctl program (the package installs "
            "/usr/bin/msrctl) with the option msrctl."
            % (
                program,
                "a folder"
                if os.path.isdir(program)
                else "not a program this user may run"
                if os.path.exists(program)
                else "not there",
            ),
            changed=False,
            readers=[],
        )

    base = [program]
    if params["simulated_reader"]:
        base.append("--simulated-reader=%s" % params["simulated_reader"])
    files = [params["path"]]
    if params["key_file"]:
        files += ["--key-file", params["key_file"]]
    scope = []
    if params["all"]:
        scope = ["--all"]
    elif params["device"]:
        scope = ["--device", params["device"]]

    rc, checked = run_msrctl(module, base + ["verify"] + files + scope, [])
    error = checked.get("error") or {}
    # A failure of the whole command (a file, no reader) comes before any reader is touched;
    # a reader that differs (exit status 5, "differs") or cannot be read (1, "reader") is told in
    # its own entry.
    if rc != 0 and error.get("class") not in ("reader", "differs"):
        module.fail_json(msg=error_message(checked), rc=rc, changed=False, readers=[])

    readers = []
    failures = []
    diffs = []
    for entry in checked.get("readers", []):
        path = entry["path"]
        differences = entry.get("differences") or []
        result = dict(path=path, changed=False, differences=differences)
        readers.append(result)
        if entry.get("succeeded"):
            continue
        if (entry.get("error") or {}).get("class") != "differs":
            failures.append("%s: %s" % (path, error_message(entry)))
            continue
        result["changed"] = True
        if module._diff:
            diffs.append(reader_diff(path, params["path"], differences))

    differing = [reader for reader in readers if reader["changed"]]
    if differing and not module.check_mode:
        # One msrctl run writes every reader that differs.
        devices = []
        for reader in differing:
            devices += ["--device", reader["path"]]
        update_rc, updated = run_msrctl(module, base + ["update"] + files + devices, readers)
        if update_rc != 0:
            entries = dict((entry.get("path"), entry) for entry in updated.get("readers") or [])
            unwritten = []
            for reader in differing:
                entry = entries.get(reader["path"])
                if entry is None:
                    reader["changed"] = False
                    unwritten.append(reader["path"])
                elif not entry.get("succeeded"):
                    failures.append("%s: %s" % (reader["path"], error_message(entry)))
                    # A failed update may have written part of the settings.
                    reader["changed"] = bool(entry.get("written"))
            if unwritten:
                # The command failed before it reached these readers.
                failures.append("%s: %s" % (", ".join(unwritten), error_message(updated)))

    changed = any(reader["changed"] for reader in readers)
    outcome = dict(changed=changed, readers=readers)
    if module._diff:
        outcome["diff"] = diffs
    if failures:
        module.fail_json(msg="; ".join(failures), **outcome)
    module.exit_json(**outcome)


if __name__ == "__main__":
    main()
