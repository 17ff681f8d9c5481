# Sourced by the full-disk tests after tests/support/shell_test.sh: a small
# tmpfs of SIZE at $disk and a scratch directory $keep off it, both in $work
# and gone at the end; without root the test is skipped (exit 77), never
# passed.
# Usage: . small_disk.sh SIZE

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: mounting a tmpfs needs root; this test did not run" >&2
  exit 77
fi

disk=$work/disk
keep=$work/keep  # off the small disk, which has no room for it
mkdir "$disk" "$keep"
unmount_small_disk() { cd /; umount "$disk" 2>/dev/null || true; }
at_exit unmount_small_disk
mount -t tmpfs -o "size=$1,mode=0755" tmpfs "$disk" || fail "mount of a tmpfs refused (root, yet mount failed)"
