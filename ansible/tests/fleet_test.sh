#!/usr/bin/env bash
# The collection msr.reader as an administrator uses it, on simulated readers of this machine:
# the collection is built and installed with ansible-galaxy, tests/fleet.yml runs the module
# through its cases, and the README's inventory and playbook (example/) run as written.
# Everything is kept in WORK, which is made afresh. Exit status 77 (skipped) without Ansible.
#   fleet_test.sh MSRCTL SOURCE_DIR WORK
set -euo pipefail

msrctl=$1
source_dir=$2
work=$3

for program in ansible-playbook ansible-galaxy; do
  if ! command -v "$program" > /dev/null; then
    echo "SKIPPED: $program is not installed (Debian package ansible-core)."
    exit 77
  fi
done

rm -rf "$work"
mkdir -p "$work"
# Ansible keeps its temporary files, caches and collections inside WORK, and reads no
# configuration of the user's.
export ANSIBLE_HOME="$work/ansible-home"
export ANSIBLE_LOCAL_TEMP="$work/ansible-home/tmp"
export ANSIBLE_REMOTE_TEMP="$work/ansible-home/remote-tmp"
export ANSIBLE_CONFIG="$work/ansible.cfg"
export ANSIBLE_NOCOLOR=1
# Modules are handed to Python on its standard input instead of through files: faster.
export ANSIBLE_PIPELINING=1
: > "$ANSIBLE_CONFIG"
PATH="$(dirname "$msrctl"):$PATH"
export PATH

echo "== The collection, built and installed"
ansible-galaxy collection build "$source_dir/ansible/msr/reader" --output-path "$work"
export ANSIBLE_COLLECTIONS_PATH="$work/collections"
ansible-galaxy collection install "$work"/msr-reader-*.tar.gz -p "$work/collections"

echo "== The module's cases on three simulated readers"
msrctl sim-init "$work/drawer" 3
msrctl save-defaults "$work/office.map"
sed -i 's/^TK2S:.*\r$/TK2S:<CR>\r/' "$work/office.map"
sed 's/^TK2S:.*\r$/TK2S:;\r/' "$work/office.map" > "$work/other.map"
sed 's/^TK1M:.*\r$/TK1M:9\r/' "$work/office.map" > "$work/broken.map"
ansible-playbook -i localhost, "$source_dir/ansible/tests/fleet.yml" \
  -e "work=$work" -e "msrctl=$msrctl"

echo "== The README's example, as written"
readme=$(< "$source_dir/README.md")
for example in inventory.ini provision.yml; do
  text=$(< "$source_dir/ansible/example/$example")
  if [[ "$readme" != *"$text"* ]]; then
    echo "README.md does not show ansible/example/$example as it stands"
    exit 1
  fi
done
shop="$work/shop"
mkdir -p "$shop"
cp "$source_dir/ansible/example/inventory.ini" "$source_dir/ansible/example/provision.yml" "$shop"
cd "$shop"
unset ANSIBLE_COLLECTIONS_PATH
ansible-galaxy collection install "$source_dir/ansible/msr/reader" -p collections
msrctl sim-init drawer 3
msrctl save-defaults office.map
sed -i 's/^TK2S:.*\r$/TK2S:<CR>\r/' office.map
ansible-playbook -i inventory.ini provision.yml
msrctl --simulated-reader=drawer verify --all terminal.map
