#!/usr/bin/env bash
# tools/setup run as a user who is not root, with stand-ins for id, dpkg-query, sudo and apt-get on
# PATH: a missing package is installed through sudo, and apt-get sees the non-interactive front end
# although sudo (like the real one) starts it with an empty environment.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
bin="$scratch/bin"
mkdir "$bin"

cat >"$bin/id" <<'STUB'
#!/bin/sh
echo 1000
STUB
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/sh
# Every package is missing.
exit 1
STUB
cat >"$bin/sudo" <<STUB
#!/bin/sh
echo sudo >>"$scratch/calls"
exec env -i PATH="$bin:/usr/bin:/bin" "\$@"
STUB
cat >"$bin/apt-get" <<STUB
#!/bin/sh
echo "apt-get \$1 DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-unset}" >>"$scratch/calls"
STUB
chmod +x "$bin"/*

PATH="$bin:$PATH" "$repo/tools/setup" 2>/dev/null
expected="sudo
apt-get update DEBIAN_FRONTEND=noninteractive
sudo
apt-get install DEBIAN_FRONTEND=noninteractive"
actual="$(cat "$scratch/calls")"
if [ "$actual" != "$expected" ]; then
  echo "tools/setup made these calls:"
  echo "$actual"
  echo "expected:"
  echo "$expected"
  exit 1
fi
echo "tools/setup installs through sudo with the non-interactive front end"
