#!/usr/bin/env bash
# scripts/check-layers on scratch trees: each row puts one include into one file and says
# whether the check must pass or fail (and, when it fails, that it names the file's line).
#   check_layers_test.sh CHECK_LAYERS
set -u
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

# The smallest tree the check accepts: every layer folder with one clean file.
fresh_tree() {
  rm -rf "$tmp/tree"
  for d in platform png engine/core engine/render sources ui windows shell resources; do
    mkdir -p "$tmp/tree/$d"
    printf '#include <string>\n' >"$tmp/tree/$d/clean.cpp"
  done
}

# expect pass|fail FILE INCLUDE-LINE
expect() {
  local want=$1 file=$2 text=$3
  fresh_tree
  mkdir -p "$(dirname "$tmp/tree/$file")"
  printf '// a file\n%s\n' "$text" >"$tmp/tree/$file"
  "$check" "$tmp/tree" >"$tmp/out" 2>&1
  local rc=$?
  if [ "$want" = pass ]; then
    [ $rc -eq 0 ] && echo "ok pass $file: $text" || fail "$file: $text should pass: $(cat "$tmp/out")"
  elif [ $rc -ne 1 ]; then
    fail "$file: $text should fail (exit $rc): $(cat "$tmp/out")"
  elif ! grep -qF "$file:2: includes" "$tmp/out"; then
    fail "$file: $text failed without naming $file:2: $(cat "$tmp/out")"
  else
    echo "ok fail $file: $text"
  fi
}

# Upward includes in either spelling, and includes that climb out with "../".
expect fail windows/w.cpp '#include <shell/main_window.h>'
expect fail windows/w.cpp '#include "shell/main_window.h"'
expect fail windows/controls/c.h '  #  include  <shell/reader_session.h>'
expect fail sources/s.cpp '#include <ui/catalogue.h>'
expect fail engine/core/e.cpp '#include <engine/render/Renderer.h>'
expect fail platform/p.cpp '#include <tools/null_render_host.h>'
expect fail png/p.cpp '#include <../shell/x.h>'
expect fail ui/u.cpp '#include "../windows/x.h"'
# A leading "./" does not hide the folder.
expect fail windows/w.cpp '#include <./shell/main_window.h>'
expect fail windows/w.cpp '#include ".//shell/main_window.h"'
expect fail sources/s.cpp '#include <././ui/catalogue.h>'
# Every C++ file is read, whatever its extension.
for ext in hh inl ipp cxx hpp hxx tpp; do
  expect fail "windows/w.$ext" '#include <shell/main_window.h>'
done
# Libraries engine core keeps out, in every spelling.
for inc in '<ft2build.h>' 'FT_FREETYPE_H' '<freetype/freetype.h>' '<freetype2/ft2build.h>' '<hb.h>' \
           '<hb-ft.h>' '<harfbuzz/hb.h>' '<fontconfig/fontconfig.h>' '<QString>' '<qstring.h>' \
           '<QtCore/QString>' '<QtCore/qstring.h>' '"QString"' '"qglobal.h"'; do
  expect fail engine/core/e.h "#include $inc"
done
# Includes the layers allow.
expect pass windows/w.cpp '#include <ui/catalogue.h>'
expect pass windows/w.cpp '#include "beside.h"'
expect pass windows/w.cpp '#include "./beside.h"'
expect pass windows/w.cpp '#include <QWidget>'
expect pass shell/s.cpp '#include <windows/book/book_window.h>'
expect pass engine/render/r.cpp '#include <ft2build.h>'
expect pass engine/render/r.cpp '#include FT_FREETYPE_H'
expect pass engine/render/r.cpp '#include <engine/core/option.h>'
expect pass engine/core/e.cpp '#include <queue>'
expect pass engine/core/e.cpp '#include <platform/text/cp932.h>'
expect pass sources/s.cpp '#include <engine/core/option.h>'

# Both faults at once: each is reported.
fresh_tree
printf '#include <shell/main_window.h>\n' >"$tmp/tree/windows/up.cpp"
printf '#include <ft2build.h>\n' >"$tmp/tree/engine/core/ft.cpp"
"$check" "$tmp/tree" >"$tmp/out" 2>&1
rc=$?
if [ $rc -eq 1 ] && grep -qF 'windows/up.cpp:1: includes <shell/main_window.h>' "$tmp/out" &&
   grep -qF 'engine/core/ft.cpp:1: includes <ft2build.h>' "$tmp/out"; then
  echo "ok both faults reported"
else
  fail "both faults: exit $rc: $(cat "$tmp/out")"
fi

# A folder without the layers is a mistake, not a clean tree.
mkdir -p "$tmp/empty"
"$check" "$tmp/empty" >"$tmp/out" 2>&1
rc=$?
[ $rc -eq 2 ] && echo "ok empty tree refused" || fail "empty tree: exit $rc: $(cat "$tmp/out")"

exit $failed
