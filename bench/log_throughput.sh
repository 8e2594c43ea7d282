#!/usr/bin/env bash
# Lines per second through the client's log (LogInfo: format, line layout,
# lock, write-through append and flush per line) next to a bare loop of
# WriteFile + FlushFileBuffers writing the same bytes, both under Wine in the
# project's prefix, in one run of zv_log_bench.exe; prints both medians and
# their ratio (goal >= 0.90).
#
#   bench/log_throughput.sh                       # 2000 lines, 7 rounds
#   LINES=5000 ROUNDS=9 bench/log_throughput.sh
#   WIN_BUILD=build/windows-int bench/log_throughput.sh   # another configured Windows build
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
win_build="${WIN_BUILD:-$root/build/windows}"
cd "$root"
[ -f "$win_build/build.ninja" ] || cmake --preset windows -B "$win_build" >/dev/null
cmake --build "$win_build" --target zv_log_bench >/dev/null
echo "wine: $(wine --version 2>/dev/null || echo '?'), log folder: the prefix's %TEMP%, file system: $(stat -f -c %T "$root/build")"
scripts/wine-run "$win_build/zv_log_bench.exe" "${LINES:-2000}" "${ROUNDS:-7}"
