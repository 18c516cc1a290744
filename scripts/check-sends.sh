#!/usr/bin/env bash
# Checks that the test suite sends nothing beyond loopback. It runs the
# suite of an existing build (CTest in the build folder; any further
# arguments go to CTest, e.g. -R test_startup) under `strace -f` inside a
# network namespace with only loopback up (scripts/loopback-only.sh
# --required: without one it does not run, so a faulty test cannot reach the
# network). There an attempt to reach another address fails, but strace
# still sees it. Every datagram sent and every connection tried to an
# address outside 127.0.0.0/8 (and ::1) is listed with the test program
# that led to it, the program that sent it, the address and the port; any
# such attempt fails the check (status 1), as does a failing suite (status
# 2). The trace stays in the build folder (check-sends.trace), the suite's
# output beside it (check-sends.log).
#   OMBREL_BUILD_DIR  the build (default: build)
#   OMBREL_JOBS       suites run at once (default: 6)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${OMBREL_BUILD_DIR:-$root/build}"
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "check-sends: no build in $build (scripts/build.sh makes one)" >&2
  exit 2
fi
build=$(cd "$build" && pwd)
trace="$build/check-sends.trace"
log="$build/check-sends.log"
export LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen
rm -f "$trace"
cd "$build"
status=0
echo "check-sends: the suite under strace; its output goes to $log"
"$root/scripts/loopback-only.sh" --required \
  strace -f -qq --seccomp-bpf -s 256 -o "$trace" \
    -e trace=execve,execveat,fork,vfork,clone,clone3,connect,sendto,sendmsg,sendmmsg \
  ctest --output-on-failure --no-tests=error -j "${OMBREL_JOBS:-6}" --timeout 900 "$@" >"$log" 2>&1 || status=$?
if [ "$status" -eq 3 ] && [ ! -s "$trace" ]; then
  exit 3 # no namespace: loopback-only.sh said why
fi
tail -n 3 "$log"
verdict=0
python3 - "$trace" <<'EOF' || verdict=$?
import ipaddress
import re
import sys

LINE = re.compile(r"^(\d+)\s+(.*)$")
CALL = re.compile(r"^(?:<\.\.\. )?(\w+)")
RESULT = re.compile(r"\)\s+=\s+(-?\d+)")
EXEC = re.compile(r'^execve(?:at)?\((?:\d+, )?"([^"]*)", \[(.*?)\](?:, | <unfinished)')
INET = re.compile(r'sin_port=htons\((\d+)\), sin_addr=inet_addr\("([^"]+)"\)')
INET6 = re.compile(r'sin6_port=htons\((\d+)\).*?inet_pton\(AF_INET6, "([^"]+)"')
SENDS = {"connect", "sendto", "sendmsg", "sendmmsg"}
SPAWNS = {"fork", "vfork", "clone", "clone3"}

execs = {}     # pid -> [(line number, program and arguments)]
parent = {}    # pid -> (parent pid, line number of the spawn)
pending = {}   # pid -> the program of an execve not yet finished
sends = []     # (line number, pid, call, address, port)

def words(argv):
    return " ".join(re.findall(r'"((?:[^"\\]|\\.)*)"', argv))

with open(sys.argv[1], errors="replace") as trace:
    for number, text in enumerate(trace):
        m = LINE.match(text)
        if not m:
            continue
        pid, rest = int(m.group(1)), m.group(2)
        c = CALL.match(rest)
        if not c:
            continue
        call = c.group(1)
        result = RESULT.search(rest)
        if call in ("execve", "execveat"):
            e = EXEC.match(rest)
            if e:
                pending[pid] = words(e.group(2)) or e.group(1)
            if result and result.group(1) == "0" and pid in pending:
                execs.setdefault(pid, []).append((number, pending.pop(pid)))
        elif call in SPAWNS:
            if result and int(result.group(1)) > 0:
                parent[int(result.group(1))] = (pid, number)
        elif call in SENDS and not rest.startswith("<..."):
            for port, address in INET.findall(rest) + INET6.findall(rest):
                sends.append((number, pid, call, address, int(port)))

def chain(pid, number):
    """The programs that led to a call, the first started first."""
    found = []
    while True:
        for _, text in reversed([e for e in execs.get(pid, []) if e[0] <= number]):
            if not found or found[-1] != text:
                found.append(text)
        if pid not in parent:
            break
        pid, number = parent[pid]
    return [t for t in reversed(found) if not t.startswith(("strace", "ctest"))]

def local(address):
    try:
        ip = ipaddress.ip_address(address)
    except ValueError:
        return False
    if ip.version == 6 and ip.ipv4_mapped:
        ip = ip.ipv4_mapped
    return ip.is_loopback

outside = {}
for number, pid, call, address, port in sends:
    if local(address):
        continue
    key = (" -> ".join(chain(pid, number)) or "pid %d" % pid, call, address, port)
    outside[key] = outside.get(key, 0) + 1

if not outside:
    print("check-sends: nothing was sent beyond loopback (%d sends and connections seen)." % len(sends))
    sys.exit(0)
print("check-sends: FAILED, sent beyond loopback:")
for (programs, call, address, port), count in sorted(outside.items()):
    print("  %s: %s to %s port %d (%d time%s)" % (programs, call, address, port, count, "" if count == 1 else "s"))
sys.exit(1)
EOF
if [ "$verdict" -ne 0 ]; then
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "check-sends: the suite itself failed (status $status), see $log" >&2
  exit 2
fi
