#!/usr/bin/env bash
# The book window seen from outside: the bookmark file is left alone by a run without the
# window, read at its first show, written after every change; the book keys act in the book
# window only; the window's size is saved at exit, and its place when the user chose it.
source "$(dirname "$0")/lib.sh"
docs="$YOMIRA_HOME/docs"
marks="$YOMIRA_HOME/bookmark.dat"
printf '%s\t5000\r\nhttp://example.invalid/a\t1234\t題\r\n' "$docs/p150.txt" | iconv -f UTF-8 -t CP932 >"$marks"
cp "$marks" "$E2E_TMP/marks.orig"

start() {
  y_start "$docs/$1" || { fail "start $1" "no window"; return 1; }
  wait_title "[$1] - yomira" || fail "start $1" "title $(y_title)"
}
# The book window's id in BOOK, focused.
focus_book() {
  BOOK=$(wait_window " ブック") || { fail "book window" "not shown"; return 1; }
  xdotool windowactivate --sync "$BOOK" >/dev/null 2>&1 || xdotool windowfocus --sync "$BOOK" >/dev/null 2>&1
  sleep 0.3
}
line_of() { sed -n "$1p" "$marks" | cut -f1; }

# 1. A run without the book window leaves the file as it was.
start p160.txt && {
  y_quit_check "without book"
  if cmp -s "$marks" "$E2E_TMP/marks.orig"; then pass "bookmark.dat untouched"; else fail "bookmark.dat untouched" "changed"; fi
}

# 2-4. With the book window.
start p160.txt && {
  y_key ctrl+b
  if focus_book; then
    y_shot book-bookmarks
    # Never placed before: it opens beside the main window, to its right (the screen has room).
    main_pos=$(y_pos); main_size=$(y_geom)
    book_pos=$(xdotool getwindowgeometry "$BOOK" 2>/dev/null | awk '/Position:/ {print $2}')
    expect "book beside the main window" "$(( ${main_pos%,*} + ${main_size%x*} )),${main_pos#*,}" "$book_pos"
    y_key Home ctrl+a
    expect "lines after add" 3 "$(wc -l <"$marks")"
    expect "added second" "$docs/p160.txt" "$(line_of 2)"
    if iconv -f UTF-8 -t UTF-8 "$marks" >/dev/null 2>&1 && ! grep -q $'\r' "$marks"; then
      pass "written as UTF-8 with LF"
    else
      fail "written as UTF-8 with LF" "$(od -c "$marks" | head -3)"
    fi
    y_key ctrl+Down
    expect "moved down" "$docs/p150.txt" "$(line_of 2)"
    y_key ctrl+d
    expect "lines after delete" 2 "$(wc -l <"$marks")"
    y_key alt+Right
    y_shot book-filelist
    # b.txt, c d.txt, notes.txt, p150.txt, ...
    y_key Home Down Down Down Return
    wait_title "[p150.txt] - yomira" || fail "open from the file list" "title $(y_title)"
    focus_book
    y_key Left
    y_key ctrl+b
    sleep 0.3
    if xdotool search --onlyvisible --name " ブック" >/dev/null 2>&1; then fail "ctrl+b closes" "still shown"; else pass "ctrl+b closes"; fi
  fi
  y_focus
  y_quit_check "with book"
  expect "rate after Left in the book" 1066 "$(ini_get yomira.ini RecentFiles rate0)"
  # The place beside the main window was the program's, not the user's: it is not kept.
  expect "bookmark x" 192 "$(ini_get yomira.ini bookmark x)"
  expect "bookmark y" 192 "$(ini_get yomira.ini bookmark y)"
  expect "bookmark w" 200 "$(ini_get yomira.ini bookmark w)"
  expect "bookmark h" 300 "$(ini_get yomira.ini bookmark h)"
  expect "lines at exit" 2 "$(wc -l <"$marks")"
}

# 5. A place the user moves the window to is kept, and comes back in the next run.
start p160.txt && {
  y_key ctrl+b
  if focus_book; then
    xdotool windowmove --sync "$BOOK" 40 500 >/dev/null 2>&1
    sleep 0.3
    y_key ctrl+b
  fi
  y_focus
  y_quit_check "moved book"
  expect "moved bookmark x" 40 "$(ini_get yomira.ini bookmark x)"
  expect "moved bookmark y" 500 "$(ini_get yomira.ini bookmark y)"
}
start p160.txt && {
  y_key ctrl+b
  if focus_book; then
    expect "book at the user's place" "40,500" \
      "$(xdotool getwindowgeometry "$BOOK" 2>/dev/null | awk '/Position:/ {print $2}')"
  fi
  y_focus
  y_quit_check "book at the user's place"
}

# 6. Started with no document, the book window opened, then a document from the open dialog:
# the main window grows from the start-up panel to the page and the book window stays beside
# it, also after two layout steps; the book command shows it there.
rm -f "$YOMIRA_HOME/yomira.ini"
rect_of() {
  xdotool getwindowgeometry "$1" 2>/dev/null | awk '/Position:/ {split($2, p, ",")} /Geometry:/ {split($2, g, "x")} END {print p[1], p[2], g[1], g[2]}'
}
# apart WHEN: the two windows' rectangles do not meet, and the book window touches a side.
apart() {
  local mx my mw mh bx by bw bh
  read -r mx my mw mh <<<"$(rect_of "$Y_WIN")"
  read -r bx by bw bh <<<"$(rect_of "$BOOK")"
  if [ -z "$bx" ] || [ -z "$mx" ]; then fail "$1" "no geometry"; return; fi
  if { [ "$bx" -eq $((mx + mw)) ] || [ $((bx + bw)) -eq "$mx" ]; } &&
     { [ $((by + bh)) -le "$my" ] || [ "$by" -ge $((my + mh)) ] || [ "$bx" -ge $((mx + mw)) ] || [ $((bx + bw)) -le "$mx" ]; }; then
    pass "$1"
  else
    fail "$1" "main $mx,$my ${mw}x$mh, book $bx,$by ${bw}x$bh"
  fi
}
if y_start; then
  y_key ctrl+b
  if BOOK=$(wait_window " ブック"); then
    apart "book beside the start-up panel"
    y_focus
    y_key ctrl+o
    if id=$(wait_window "開く"); then
      xdotool windowfocus --sync "$id" >/dev/null 2>&1
      sleep 0.3
      y_key alt+n ctrl+a
      xdotool type --delay 20 "$docs/p160.txt"
      y_key Return
      wait_title "[p160.txt] - yomira" || fail "open from the start-up panel" "title $(y_title)"
      sleep 0.3
      y_shot book-beside-open
      apart "book beside the page after an open from the start-up panel"
      y_focus
      y_key ctrl+shift+Right ctrl+shift+Right
      sleep 0.3
      apart "book beside the page after two Ctrl+Shift+Right"
      y_key ctrl+b
      if xdotool search --onlyvisible --name " ブック" >/dev/null 2>&1; then
        apart "ctrl+b shows the book beside the page"
      else
        fail "ctrl+b shows the book beside the page" "not shown"
      fi
    else
      fail "open dialog" "no dialog"
    fi
  else
    fail "book window" "not shown"
  fi
  y_focus
  y_quit_check "book beside the page"
  expect "the program's place is not saved" 192 "$(ini_get yomira.ini bookmark x)"
else
  fail "start without a document" "no window"
fi

exit "$E2E_FAILS"
