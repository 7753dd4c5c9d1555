#!/usr/bin/env bash
# The open report has one writer. Outside core, where the calculation and the text are defined,
# and report, where the open report owns them, code only reads them: no Calculation but a const
# one, no reference or pointer to a TextDoc, a room form or a room sheet but a const one. A
# window may hold a text of its own (a preview) by value. Names every place that breaks the rule and fails.
#   one_writer_test.sh <src folder>
set -euo pipefail
cd "$1"
found=$(find . \( -path ./core -o -path ./report \) -prune -o \
             -type f \( -name '*.h' -o -name '*.cpp' \) -print | sort |
  xargs grep -nH '' |
  sed -E -e 's#//.*##' -e 's/const[[:space:]]+(hestrel::)?(Calculation|TextDoc|RoomEntry|RoomLoadSheet)//g' |
  grep -E '(^|[^A-Za-z0-9_:])(hestrel::)?Calculation([^A-Za-z0-9_]|$)|(^|[^A-Za-z0-9_])(TextDoc|RoomEntry|RoomLoadSheet)[[:space:]]*[&*]' ||
  true)
if [ -n "$found" ]; then
  echo "writable calculation or report text outside the open report:"
  echo "$found"
  exit 1
fi
