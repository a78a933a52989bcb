#!/usr/bin/env bash
# Runs the ThreadSanitizer program. Some kernels randomise mappings more
# widely than this compiler's ThreadSanitizer accepts ("unexpected memory
# mapping" at start); then the program runs again with randomisation off, and
# where the platform refuses that too the run is reported as skipped (77)
# rather than as a failure of the code under test.
set -u
program=$1; shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$program" "$@" 2> >(tee "$log" >&2)
status=$?
wait
grep -q 'unexpected memory mapping' "$log" || exit "$status"
echo "ThreadSanitizer cannot map its shadow memory here; retrying without address randomisation" >&2
if ! setarch "$(uname -m)" -R true 2>/dev/null; then
  echo "address randomisation cannot be turned off here: ThreadSanitizer run skipped" >&2
  exit 77
fi
: >"$log"
setarch "$(uname -m)" -R "$program" "$@" 2> >(tee "$log" >&2)
status=$?
wait
if grep -q 'unexpected memory mapping' "$log"; then
  echo "ThreadSanitizer cannot run on this kernel: run skipped" >&2
  exit 77
fi
exit "$status"
