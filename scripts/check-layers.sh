#!/usr/bin/env bash
# Checks the layers: each source folder is one library (one CMakeLists.txt
# with one add_library), and its code includes only its own folder and the
# folders below it. The order, bottom to top, is KESTROVA_LAYERS of the top
# CMakeLists.txt; the project's other folders (tools, tests, ...) lie above
# them all. Names every file and line that includes upward; exits 1 then.
# The simulator (tools/devsim) must not include the program's protocol tables.
set -euo pipefail
cd "$(dirname "$0")/.."

order_line=$(grep -m1 '^set(KESTROVA_LAYERS ' CMakeLists.txt) || {
  echo "CMakeLists.txt: no set(KESTROVA_LAYERS ...) line" >&2
  exit 2
}
read -r -a layers <<<"$(sed -e 's/^set(KESTROVA_LAYERS //' -e 's/)$//' <<<"$order_line")"

failed=0
for layer in "${layers[@]}"; do
  if [ ! -f "$layer/CMakeLists.txt" ]; then
    echo "$layer/: no CMakeLists.txt"
    failed=1
    continue
  fi
  libraries=$(grep -c '^add_library(' "$layer/CMakeLists.txt" || true)
  if [ "$libraries" -ne 1 ]; then
    echo "$layer/CMakeLists.txt: defines $libraries libraries, not one"
    failed=1
  fi
done

mapfile -t sources < <(find "${layers[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
above=$(find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' -printf '%f\n' | sort | tr '\n' ' ')
awk -v layers="${layers[*]}" -v above="$above" '
  BEGIN {
    count = split(layers, names, " ")
    for (i = 1; i <= count; i++) rank[names[i]] = i
    split(above, others, " ")
    for (i in others) if (!(others[i] in rank)) rank[others[i]] = count + 1
  }
  /^[ \t]*#[ \t]*include[ \t]*"[^"\/]+\// {
    match($0, /"[^"]+"/)
    target = substr($0, RSTART + 1, RLENGTH - 2)
    split(FILENAME, from, "/")
    split(target, to, "/")
    if ((to[1] in rank) && rank[to[1]] > rank[from[1]]) {
      printf "%s:%d: includes \"%s\": %s/ lies above %s/\n", FILENAME, FNR, target, to[1], from[1]
      upward = 1
    }
  }
  END { exit upward }
' "${sources[@]}" || failed=1

# The simulator is the independent side of the protocol: it keeps its own
# tables (tools/devsim/device_protocol.h and its device files) and never
# includes the program's.
if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(transport/command_frame\.h|transport/device_memory\.h|devices/)' tools/devsim; then
  echo "tools/devsim: includes the program's protocol tables instead of its own"
  failed=1
fi
exit "$failed"
