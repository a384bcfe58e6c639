#!/usr/bin/env bash
# Signs Windows programs, DLLs, setup programs and MSIs in place (Authenticode, SHA-256, with
# osslsigncode) when MSR_SIGN_PFX names a PKCS#12 file with the code-signing certificate and its
# key; the password is read from the file MSR_SIGN_PASSWORD_FILE (never from the command line).
# MSR_SIGN_TIMESTAMP_URL, when set, names the time-stamping server that vouches for the time of
# signing. Without MSR_SIGN_PFX it signs nothing and succeeds: a build for testing is unsigned.
#   scripts/sign-windows.sh DESCRIPTION FILE...
# DESCRIPTION is what Windows shows as the signed program's name when it asks for consent.
set -euo pipefail
description=$1
shift

[ -n "${MSR_SIGN_PFX:-}" ] || exit 0
fail() {
  echo "sign-windows.sh: $*" >&2
  exit 1
}
[ -f "$MSR_SIGN_PFX" ] || fail "MSR_SIGN_PFX names $MSR_SIGN_PFX, which is not a file"
[ -n "${MSR_SIGN_PASSWORD_FILE:-}" ] ||
  fail "MSR_SIGN_PFX is given but MSR_SIGN_PASSWORD_FILE is not: name the file with its password"
[ -r "$MSR_SIGN_PASSWORD_FILE" ] ||
  fail "cannot read the password file $MSR_SIGN_PASSWORD_FILE (MSR_SIGN_PASSWORD_FILE)"
command -v osslsigncode >/dev/null ||
  fail "osslsigncode is not installed (scripts/install-deps.sh windows installs it)"

timestamp=()
[ -z "${MSR_SIGN_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$MSR_SIGN_TIMESTAMP_URL")
for file in "$@"; do
  # Beside the file, so that the signed copy replaces it in one rename.
  signed="$file.signing"
  rm -f "$signed"
  if ! osslsigncode sign -pkcs12 "$MSR_SIGN_PFX" -readpass "$MSR_SIGN_PASSWORD_FILE" -h sha256 \
         -n "$description" "${timestamp[@]}" -in "$file" -out "$signed" >"$signed.log" 2>&1; then
    cat "$signed.log" >&2
    rm -f "$signed" "$signed.log"
    fail "could not sign $file (osslsigncode's messages above)"
  fi
  rm -f "$signed.log"
  mv -f "$signed" "$file"
done
echo "Signed $# file(s) with $MSR_SIGN_PFX"
