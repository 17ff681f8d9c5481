#!/usr/bin/env bash
# Every failure address names one step of the report and one place that
# raised, each by its own fixed number, so no two places share an address:
# - every report step is taken at exactly one place in report_run.cpp, and
#   every failure place is raised at exactly one place in the sources;
# - no number is given twice within either;
# - each has its entry in the failure guide, once.
# Usage: failure_numbers_test.sh SOURCE-ROOT
set -uo pipefail
src=${1:?source root}/src
status=0
complain() { echo "$1"; status=1; }

guide=$src/report/failure_guide.cpp
check() {  # enum name, header, where it is used (files or directories)
  local enum=$1 header=$2
  shift 2
  local names values
  names=$(sed -nE 's/^  ([a-zA-Z]+) = 0x[0-9A-F]{4},$/\1/p' "$header")
  values=$(sed -nE 's/^  [a-zA-Z]+ = (0x[0-9A-F]{4}),$/\1/p' "$header")
  [ -n "$names" ] || complain "$header: no $enum numbers found"
  for value in $(sort <<<"$values" | uniq -d); do complain "$header: $value is given twice"; done
  for name in $names; do
    local used listed
    used=$(grep -rowF --include='*.cpp' --include='*.h' "$enum::$name" "$@" | wc -l)
    [ "$used" -eq 1 ] || complain "$enum::$name is used at $used places, not one"
    listed=$(grep -ow "{$name," "$guide" | wc -l)
    [ "$listed" -eq 1 ] || complain "$enum::$name has $listed entries in the failure guide, not one"
  done
}
check FailurePlace "$src/vocabulary/failure_place.h" "$src"
check ReportStep "$src/report/report_step.h" "$src"
# A step is announced in the report run only.
grep -rlwF --include='*.cpp' --include='*.h' "ReportStep::" "$src" | grep -v "/report/report_run.cpp$" |
  while read -r file; do echo "$file names a report step; only the report run takes them"; done | grep . && status=1
exit $status
