#!/usr/bin/env bash
# An archive is not a text: a zip handed to the running reader is refused with the message
# for a file it cannot read, and the open document stays as it was. Through the filter the
# README describes (unzip -p %F *.txt) the text inside the zip is read.
source "$(dirname "$0")/lib.sh"
docs="$YOMIRA_HOME/docs"
export YOMIRA_TRACE_MESSAGES=1
cp "$E2E_ROOT/tests/data/archive/kokoro.zip" "$docs/kokoro.zip"
cp "$E2E_ROOT/tests/data/archive/kokoro.txt.expected" "$docs/kokoro.txt"

# window_shot NAME: the reader's window alone into $E2E_SHOTS/NAME.png.
window_shot() {
  import -display "$DISPLAY" -window "$Y_WIN" "$E2E_SHOTS/$1.png" 2>/dev/null
}
# same_shots A B: the number of pixels in which two shots differ.
same_shots() {
  compare -metric AE "$E2E_SHOTS/$1.png" "$E2E_SHOTS/$2.png" null: 2>&1 | awk '{print $1}'
}

# 1. The zip given on the command line of a second start reaches the running reader.
rm -f "$YOMIRA_HOME/yomira.ini"
if y_start "$docs/p160.txt" && wait_title "[p160.txt] - yomira"; then
  main=$Y_WIN
  y_key Left
  sleep 0.5
  window_shot archive-before
  (cd "$docs" && timeout 5 "$YOMIRA_BIN" kokoro.zip >/dev/null 2>&1)
  if Y_WIN=$(other_window "$main"); then
    y_focus
    expect "zip: message" "message: [ $docs/kokoro.zip ]\\nファイルが読み込めませんでした。" "$(box_text)"
    y_shot archive-message
    y_key Escape
  else
    fail "zip: message" "no message box"
  fi
  Y_WIN=$main
  y_focus
  sleep 0.3
  expect "zip: the document stays" "[p160.txt] - yomira" "$(y_title)"
  window_shot archive-after
  expect "zip: the page is unchanged" 0 "$(same_shots archive-before archive-after)"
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
  sleep 0.5
  window_shot archive-text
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
  sleep 0.5
  expect "unzip filter: no message" "" "$(grep '^message: ' "$E2E_TMP/stderr" 2>/dev/null)"
  window_shot archive-unzip
  expect "unzip filter: the text of the zip" 0 "$(same_shots archive-text archive-unzip)"
  y_quit >/dev/null
else
  fail "unzip filter: start" "no window"
fi
e2e_finish
