# shellcheck shell=bash
# What the build and test scripts share, sourced from the top of the
# checkout. Sets `jobs`: the compile jobs, one a core and at most 8, as a
# machine's builds share it with whatever else it runs.
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8

# Wine's environment for the Windows build and its tests: a prefix of its
# own at `prefix`, no debugging chatter, and no Mono or Gecko installer
# prompts.
use_wine_prefix() {  # prefix
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
}
