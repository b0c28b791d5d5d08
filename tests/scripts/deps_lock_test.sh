#!/usr/bin/env bash
# scripts/deps.sh against stand-ins of the package tools: a lock held by another package
# manager is waited for (and the install goes on once it is free), a lock held past the wait
# fails, and any other failure fails at once.
set -uo pipefail
deps="$(cd "$(dirname "$0")/../.." && pwd)/scripts/deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
# Nothing is installed; sudo runs the command; apt-get fails with the lock message while
# $work/held holds a number above 0 (counted down by each call), else with $work/other set
# fails otherwise, else records its call.
cat >"$work/bin/dpkg-query" <<'SH'
#!/usr/bin/env bash
exit 1
SH
cat >"$work/bin/sudo" <<'SH'
#!/usr/bin/env bash
exec "$@"
SH
cat >"$work/bin/apt-get" <<SH
#!/usr/bin/env bash
held=\$(cat "$work/held")
if ((held > 0)); then
  echo \$((held - 1)) >"$work/held"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
if [ -e "$work/other" ]; then
  echo "E: Unable to locate package libfoo" >&2
  exit 100
fi
echo "\$*" >>"$work/calls"
SH
chmod +x "$work/bin/"*
failures=0
check() {  # name, expected status, held count, other failure (0/1), wait, calls expected
  local name=$1 want=$2 held=$3 other=$4 wait=$5 calls=$6 status=0
  echo "$held" >"$work/held"
  rm -f "$work/calls" "$work/other"
  ((other)) && touch "$work/other"
  PATH="$work/bin:$PATH" SANGUO_APT_LOCK_WAIT=$wait SANGUO_APT_LOCK_STEP=1 \
    bash "$deps" >"$work/out" 2>&1 || status=$?
  local made=0
  [ -e "$work/calls" ] && made=$(wc -l <"$work/calls")
  if [ "$((status == 0))" != "$want" ] || [ "$made" != "$calls" ]; then
    echo "FAIL $name: status $status, $made apt-get calls done"
    cat "$work/out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
check "a lock held for two tries is waited for" 1 2 0 30 2
check "a lock held past the wait fails" 0 100 0 2 0
check "another failure fails at once" 0 0 1 30 0
exit $((failures > 0))
