#!/usr/bin/env bash
# Runs a command in a network namespace of its own in which only loopback is
# up, so that nothing it sends can leave the machine, and says in one line
# (on standard output) whether it could:
#   scripts/loopback-only.sh [--required] command [argument...]
# As root the namespace comes from `unshare -n`. A normal user gets one from
# `unshare -rn`, which makes the user root of a new user namespace; the
# command then runs in a second user namespace nested in it that maps the
# caller's own user and group back, so it runs as the caller and the
# caller's file permissions hold (a folder without write permission stays
# unwritable). Where the system refuses a namespace, the line says why and
# the command runs in the machine's own network, or, with --required, does
# not run (status 3).
set -euo pipefail
self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"

# Inside the new namespace, as its root: loopback up, then the caller's own
# user again.
inside() {
  local uid=$1 gid=$2
  shift 2
  ip link set lo up
  if [ "$uid" -eq 0 ]; then
    exec "$@"
  fi
  exec unshare --user --map-user="$uid" --map-group="$gid" -- "$@"
}

case "${1:-}" in
--inside)
  shift
  inside "$@"
  ;;
esac
required=false
if [ "${1:-}" = --required ]; then
  required=true
  shift
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--required] command [argument...]" >&2
  exit 2
fi

uid=$(id -u)
gid=$(id -g)
if [ "$uid" -eq 0 ]; then
  how=(unshare -n)
else
  how=(unshare -rn)
fi
# A trial run of the whole chain, so that a refusal is told before the
# command starts rather than as its failure.
if ! command -v unshare >/dev/null || ! command -v ip >/dev/null; then
  reason="unshare or ip (util-linux, iproute2) is missing"
elif reason=$("${how[@]}" -- "$self" --inside "$uid" "$gid" sh -c '
      [ "$(id -u)" = "$1" ] || { echo "the command would run as user $(id -u), not $1"; exit 1; }
      ip -o link show up | grep -v " lo:" | grep -q . && { echo "an interface besides loopback is up"; exit 1; }
      ip -o addr show dev lo | grep -q " 127.0.0.1/" || { echo "loopback has no 127.0.0.1"; exit 1; }
      exit 0' sh "$uid" 2>&1); then
  echo "Network: the tests run in a namespace of their own with only loopback up (${how[*]}, as user $uid)."
  exec "${how[@]}" -- "$self" --inside "$uid" "$gid" "$@"
fi
reason=$(printf '%s' "$reason" | tr '\n' ' ' | sed 's/ *$//')
if $required; then
  echo "Network: no namespace of its own (${how[*]} was refused: ${reason:-no reason given}); not run." >&2
  exit 3
fi
echo "Network: NOT in a namespace of its own (${how[*]} was refused: ${reason:-no reason given}); the tests run in the machine's network, every profile pinned to 127.0.0.1."
exec "$@"
