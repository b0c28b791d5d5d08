#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, only those missing, and those
# named as arguments.
# Another package manager at work (a second set-up, the system's own updates) holds the
# package manager's lock: each step waits for it, a few minutes at most
# (SANGUO_APT_LOCK_WAIT seconds, 300 by default), instead of failing at once.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config clang-format python3
      nlohmann-json3-dev libboost1.81-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
      libsdl2-mixer-dev libsqlite3-dev libssl-dev libzip-dev fonts-wqy-zenhei
      libgtest-dev libgmock-dev libbenchmark-dev)
# The caller's own needs come as arguments (the tests' clang build and fuzz run).
pkgs+=("$@")
lock_wait=${SANGUO_APT_LOCK_WAIT:-300}
lock_step=${SANGUO_APT_LOCK_STEP:-5}

# Runs the command; while it fails because a lock is held, tries again every lock_step
# seconds until lock_wait seconds have passed. Any other failure ends at once.
with_lock_wait() {
  local until=$((SECONDS + lock_wait)) err status
  err=$(mktemp)
  while true; do
    status=0
    "$@" 2>"$err" || status=$?
    cat "$err" >&2
    if ((status == 0)); then
      rm -f "$err"
      return 0
    fi
    if ! grep -qiE "could not get lock|unable to acquire|is locked by another|lock-frontend" "$err" ||
       ((SECONDS + lock_step > until)); then
      rm -f "$err"
      return "$status"
    fi
    echo "deps.sh: another package manager holds the lock; trying again in ${lock_step} s" >&2
    sleep "$lock_step"
  done
}

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  # apt-get waits for the dpkg lock by itself when told; the lists' lock of the update is
  # waited for by the loop above.
  lock_option=(-o "DPkg::Lock::Timeout=${lock_wait}")
  with_lock_wait "${sudo[@]}" apt-get "${lock_option[@]}" update -qq
  with_lock_wait "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock_option[@]}" \
    install -y -qq --no-install-recommends "${missing[@]}"
fi
