# Sourced by the full-disk tests: a small tmpfs of SIZE at $disk and a
# scratch directory $keep off it, both gone at the end; without root the
# test is skipped (exit 77), never passed.
# Usage: . small_disk.sh SIZE
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: mounting a tmpfs needs root; this test did not run" >&2
  exit 77
fi

disk=$(mktemp -d)
keep=$(mktemp -d)  # off the small disk, which has no room for it
cleanup() { cd /; umount "$disk" 2>/dev/null || true; rmdir "$disk"; rm -rf "$keep"; }
trap cleanup EXIT
mount -t tmpfs -o "size=$1,mode=0755" tmpfs "$disk" || fail "mount of a tmpfs refused (root, yet mount failed)"
