#!/usr/bin/env bash
# The zip filter set up as the guide tells a reader to: the fields and their values are read
# from the guide's words, typed into the tools dialog with real clicks and keys, and 追加
# pressed; then a zip made here, opened with Ctrl+O, shows the page of the text inside it.
# The README gives the same fields.
source "$(dirname "$0")/lib.sh"
guide="$E2E_ROOT/resources/help/readme.txt"
export YOMIRA_TRACE_MESSAGES=1

# The guide's field lines, "    LABEL   VALUE", under the line that names the 外部フィルタ tab.
mapfile -t rows < <(awk '
  /「外部フィルタ」のタブ/ { on = 1; next }
  on && /^    [^ ]/ { sub(/^ +/, ""); print; seen = 1; next }
  on && seen { exit }' "$guide")
[ ${#rows[@]} -gt 0 ] || { fail "guide" "no filter fields under 「外部フィルタ」のタブ in $guide"; e2e_finish; }
labels=()
values=()
for row in "${rows[@]}"; do
  labels+=("${row%% *}")
  values+=("$(sed -E 's/^[^ ]+ +//' <<<"$row")")
done
value_of() {
  local i
  for i in "${!labels[@]}"; do [ "${labels[i]}" = "$1" ] && { echo "${values[i]}"; return; }; done
}
for i in "${!labels[@]}"; do
  grep -qF "${labels[i]} \`${values[i]}\`" "$E2E_ROOT/README.md" && pass "README gives ${labels[i]}" \
    || fail "README gives ${labels[i]}" "no \"${labels[i]} \`${values[i]}\`\" in README.md"
done
program=$(value_of ファイル)
[ -x "$program" ] || e2e_skip "no $program (the guide's filter program)"
command -v cmake >/dev/null 2>&1 || e2e_skip "missing tool: cmake"

# The edit of each label in the tools dialog: one row of 24 px each from y 280, x 110 to 440.
field_y() {
  case "$1" in
    名前) echo 291 ;;
    ファイル) echo 315 ;;
    引数) echo 339 ;;
    ショートカット) echo 363 ;;
    対象拡張子) echo 387 ;;
    *) return 1 ;;
  esac
}

# A small zip of a text of the docs; the text beside it shows the page the zip must show.
mkdir -p "$E2E_TMP/zip" "$YOMIRA_HOME/docs/zip"
cp "$YOMIRA_HOME/docs/p160.txt" "$E2E_TMP/zip/story.txt"
(cd "$E2E_TMP/zip" && cmake -E tar cf "$YOMIRA_HOME/docs/zip/story.zip" --format=zip story.txt)
cp "$E2E_TMP/zip/story.txt" "$YOMIRA_HOME/docs/zip/story.txt"
zip="$YOMIRA_HOME/docs/zip/story.zip"

rm -f "$YOMIRA_HOME/yomira.ini"
y_start "$YOMIRA_HOME/docs/zip/story.txt" || { fail "start" "no window"; e2e_finish; }
wait_title "[story.txt] - yomira" || fail "start" "title $(y_title)"
settled_shot zip-filter-text
main=$Y_WIN

# 「設定(P)」→「環境設定(E)」, from the menu Ctrl+M brings up, then the 外部フィルタ tab. The
# menu holds a second "E" (「起動時にブックを開く(E)」): E moves to the first, Enter runs it.
y_key ctrl+m p e Return
if dlg=$(wait_window "環境設定"); then
  pass "the dialog from the menu"
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  sleep 0.3
  y_key ctrl+Tab
  for i in "${!labels[@]}"; do
    if y=$(field_y "${labels[i]}"); then
      xdotool mousemove --window "$dlg" 200 "$y" click 1
      sleep 0.3
      y_key ctrl+a
      xdotool type --delay 30 -- "${values[i]}"
      sleep 0.2
    else
      fail "field ${labels[i]}" "the dialog has no field of that name"
    fi
  done
  y_shot zip-filter-typed
  # 「追加(A)」: 49 px in from the right edge of the dialog (545 px wide but where a font widens it).
  width=$(xdotool getwindowgeometry "$dlg" | awk '/Geometry:/ {split($2, g, "x"); print g[1]}')
  xdotool mousemove --window "$dlg" $((width - 49)) 293 click 1
  sleep 0.5
  expect "追加 takes the fields" "" "$(grep '^message: ' "$E2E_TMP/stderr" 2>/dev/null)"
  y_shot zip-filter-added
  # A message box would hold the dialog open: Escape closes either.
  for _ in 1 2; do
    [ -z "$(xdotool search --onlyvisible --name '環境設定' 2>/dev/null)" ] && break
    xdotool key Escape
    sleep 0.5
  done
else
  fail "the dialog from the menu" "no window 環境設定"
fi

Y_WIN=$main
y_focus
: >"$E2E_TMP/stderr"
y_key ctrl+o
if id=$(wait_window "開く"); then
  xdotool windowfocus --sync "$id" 2>/dev/null
  sleep 0.3
  y_key alt+n ctrl+a
  xdotool type --delay 20 "$zip"
  y_key Return
  if wait_title "[story.zip] - yomira"; then pass "the zip opens"; else fail "the zip opens" "title $(y_title)"; fi
  expect "the zip opens without a message" "" "$(grep '^message: ' "$E2E_TMP/stderr" 2>/dev/null)"
  settled_shot zip-filter-zip
  expect "the zip shows its text" 0 "$(same_shots zip-filter-zip zip-filter-text)"
else
  fail "the open dialog" "no window 開く"
fi
y_focus
y_quit_check "reader"
expect "Filter0 Caption" "$(value_of 名前)" "$(ini_get yomira.ini Filter0 Caption)"
expect "Filter0 FilePath" "$program" "$(ini_get yomira.ini Filter0 FilePath)"
expect "Filter0 Param" "$(value_of 引数)" "$(ini_get yomira.ini Filter0 Param)"
expect "Filter0 Filter" "$(value_of 対象拡張子)" "$(ini_get yomira.ini Filter0 Filter)"
e2e_finish
