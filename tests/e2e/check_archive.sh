#!/usr/bin/env bash
# An archive is not a text: a zip handed to the running reader is refused with the message
# for a file it cannot read, and the open document stays as it was. Through the filter the
# README describes (unzip -p %F *.txt) the text inside the zip is read.
source "$(dirname "$0")/lib.sh"
docs="$YOMIRA_HOME/docs"
export YOMIRA_TRACE_MESSAGES=1
cp "$E2E_ROOT/tests/data/archive/kokoro.zip" "$docs/kokoro.zip"
cp "$E2E_ROOT/tests/data/archive/kokoro.txt.expected" "$docs/kokoro.txt"

# shot_like NAME REF: shots of the window into NAME until one equals REF (10 s); the number of
# pixels in which the last one differs.
shot_like() {
  local i diff
  for i in $(seq 1 50); do
    window_shot "$1"
    diff=$(same_shots "$1" "$2")
    [ "$diff" = 0 ] && break
    sleep 0.2
  done
  echo "$diff"
}
# box_gone: true once the reader shows no window but $main (5 s).
box_gone() {
  local i
  for i in $(seq 1 50); do
    [ -z "$(y_windows_of "$Y_PID" | grep -vx "$main")" ] && return 0
    sleep 0.1
  done
  return 1
}

# 1. The zip given on the command line of a second start reaches the running reader.
rm -f "$YOMIRA_HOME/yomira.ini"
if y_start "$docs/p160.txt" && wait_title "[p160.txt] - yomira"; then
  main=$Y_WIN
  settled_shot archive-first
  y_key Left
  settled_shot archive-before archive-first
  (cd "$docs" && timeout 5 "$YOMIRA_BIN" kokoro.zip >/dev/null 2>&1)
  if Y_WIN=$(other_window "$main"); then
    y_focus
    expect "zip: message" "message: [ $docs/kokoro.zip ]\\nファイルが読み込めませんでした。" "$(box_text)"
    y_shot archive-message
    y_key Escape
  else
    fail "zip: message" "no message box"
  fi
  box_gone || fail "zip: message" "the box stays"
  Y_WIN=$main
  y_focus
  expect "zip: the document stays" "[p160.txt] - yomira" "$(y_title)"
  expect "zip: the page is unchanged" 0 "$(shot_like archive-after archive-before)"
  st=$(y_quit)
  expect "zip: quit" 0 "$st"
  expect "zip: history keeps the document" "$docs/p160.txt" "$(ini_get yomira.ini RecentFiles file0)"
  expect "zip: and its place" 1000 "$(ini_get yomira.ini RecentFiles rate0)"
  expect "zip: not in the history" "" "$(ini_get yomira.ini RecentFiles file1)"
else
  fail "zip: start" "no window"
fi

# 2. The README's filter reads the text out of the zip; the page is that of the text itself.
if ! command -v unzip >/dev/null 2>&1; then
  [ "$E2E_FAILS" -gt 0 ] && exit 1
  e2e_skip "missing tool: unzip"
fi
rm -f "$YOMIRA_HOME/yomira.ini"
if y_start "$docs/kokoro.txt" && wait_title "[kokoro.txt] - yomira"; then
  settled_shot archive-text
  y_quit >/dev/null
else
  fail "text: start" "no window"
fi
cat >"$YOMIRA_HOME/yomira.ini" <<INI
[Filter0]
Caption=zip
FilePath=$(command -v unzip)
Param=-p %F *.txt
ShortCut=0
Filter=*.zip
INI
: >"$E2E_TMP/stderr"
if y_start "$docs/kokoro.zip"; then
  if wait_title "[kokoro.zip] - yomira"; then pass "unzip filter: caption"; else fail "unzip filter: caption" "$(y_title)"; fi
  expect "unzip filter: the text of the zip" 0 "$(shot_like archive-unzip archive-text)"
  expect "unzip filter: no message" "" "$(grep '^message: ' "$E2E_TMP/stderr" 2>/dev/null)"
  y_quit >/dev/null
else
  fail "unzip filter: start" "no window"
fi
e2e_finish
