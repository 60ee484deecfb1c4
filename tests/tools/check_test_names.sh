#!/usr/bin/env bash
# Every CTest name of the build tree says which case it runs and stays the same from build
# to build: no parameterised row named by GoogleTest's dump of its bytes ("16-byte object
# <E0-21 …>") or by its bare index ("…/3").
#   check_test_names.sh CTEST BUILD_DIR
set -u
ctest=$1
build=$2
if ! list=$("$ctest" --test-dir "$build" -N); then
  echo "FAIL $ctest -N"
  exit 1
fi
names=$(sed -nE 's/^ *Test +#[0-9]+: //p' <<<"$list")
if [ -z "$names" ]; then
  echo "FAIL no tests listed under $build"
  exit 1
fi
bad=$(grep -E 'byte object|GetParam|/[0-9]+$' <<<"$names")
if [ -n "$bad" ]; then
  echo "FAIL rows without a name (give the table a name generator, test::CaseName):"
  echo "$bad"
  exit 1
fi
echo "ok $(wc -l <<<"$names") test names"
