#!/usr/bin/env bash
# What a user gets from scripts/install, built from the sources in a Release tree of its own:
# an install into a temporary prefix (the program stripped and without test libraries, a
# valid desktop entry, the icons, the Japanese guide, the sample, the copyright and the
# changelog); an uninstall that leaves the prefix as it found it; a relative prefix taken
# from the caller's folder; the Debian package of --deb, which installs nothing, with its
# control fields, contents and a clean lintian, and the same bytes when it is made again.
#   check_install.sh SOURCE_DIR
# The build runs on $CTEST_PARALLEL_LEVEL cores at most (all of them when it is unset).
set -u
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }
ok() { echo "ok $*"; }

cores=$(nproc)
jobs=${CTEST_PARALLEL_LEVEL:-$cores}
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] && [ "$jobs" -le "$cores" ] || jobs=$cores
export YOMIRA_INSTALL_BUILD="$tmp/build" YOMIRA_INSTALL_JOBS=$jobs

# A prefix that already holds a file of someone else's, which must survive the uninstall.
prefix="$tmp/p"
mkdir -p "$prefix/bin"
echo other >"$prefix/bin/other"
if ! "$src/scripts/install" "$prefix" >"$tmp/install.log" 2>&1; then
  tail -30 "$tmp/install.log"
  fail "scripts/install"
  exit 1
fi
ok "scripts/install"

bin="$prefix/bin/yomira"
[ -x "$bin" ] && ok "bin/yomira" || fail "no bin/yomira"
if [ -x "$bin" ]; then
  n=$(ldd "$bin" | grep -c gtest)
  [ "$n" -eq 0 ] && ok "no gtest" || fail "the program links GoogleTest"
  file -L "$bin" | grep -q ', stripped' && ok "bin/yomira stripped" || fail "bin/yomira not stripped: $(file -L "$bin")"
fi
ls "$prefix/bin" | grep -v -e '^yomira$' -e '^other$' | sed 's/^/FAIL extra program: /' | grep . && failed=1
entry="$prefix/share/applications/yomira.desktop"
if desktop-file-validate "$entry"; then ok "desktop entry"; else fail "desktop-file-validate $entry"; fi
for side in 48 256; do
  [ -s "$prefix/share/icons/hicolor/${side}x${side}/apps/yomira.png" ] && ok "icon $side" || fail "icon $side"
done
readme="$prefix/share/yomira/readme.txt"
if cmp -s "$readme" "$src/resources/help/readme.txt" && grep -q '^Yomira 使い方' "$readme"; then
  ok "readme.txt is the guide"
else
  fail "readme.txt is not the Japanese guide"
fi
cmp -s "$prefix/share/yomira/rashomon.txt" "$src/resources/sample/rashomon.txt" && ok "the sample" \
  || fail "share/yomira/rashomon.txt is not the bundled sample"
doc="$prefix/share/doc/yomira"
grep -q 'License: MIT' "$doc/copyright" 2>/dev/null && grep -q 'public domain' "$doc/copyright" && ok "copyright" \
  || fail "share/doc/yomira/copyright lacks the licence or the sample's note"
gzip -dc "$doc/changelog.gz" 2>/dev/null | head -1 | grep -q '^yomira (' && ok "changelog" \
  || fail "share/doc/yomira/changelog.gz is not a changelog"

# What an install writes, for the --deb check below.
cp "$prefix/share/yomira/install-manifest.txt" "$tmp/manifest" || fail "no install manifest"

# Installed twice (an update), then removed: only the other file is left.
"$src/scripts/install" "$prefix" >"$tmp/install2.log" 2>&1 || fail "second scripts/install: $(tail -5 "$tmp/install2.log")"
if "$src/scripts/install" --uninstall "$prefix" >"$tmp/uninstall.log" 2>&1; then
  left=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
  [ "$left" = "./bin ./bin/other " ] && ok "uninstall leaves only what was there" || fail "left after the uninstall: $left"
else
  fail "scripts/install --uninstall: $(cat "$tmp/uninstall.log")"
fi
# Into a folder of its own, named relative to the caller's folder: installed there, then
# nothing at all is left.
caller="$tmp/caller"
mkdir -p "$caller"
if (cd "$caller" && "$src/scripts/install" fresh) >"$tmp/install3.log" 2>&1; then
  [ -x "$caller/fresh/bin/yomira" ] && ok "a relative prefix is the caller's" \
    || fail "scripts/install fresh from $caller: no $caller/fresh/bin/yomira"
  if (cd "$caller" && "$src/scripts/install" --uninstall fresh) >>"$tmp/install3.log" 2>&1; then
    left=$(find "$caller/fresh" -mindepth 1 | tr '\n' ' ')
    [ -z "$left" ] && ok "uninstall empties a prefix of its own" || fail "left after the uninstall: $left"
  else
    fail "uninstall of a relative prefix: $(tail -5 "$tmp/install3.log")"
  fi
else
  fail "install in a relative prefix: $(tail -5 "$tmp/install3.log")"
fi
[ -e "$src/fresh" ] && fail "a relative prefix went into the checkout: $src/fresh"
"$src/scripts/install" --uninstall "$tmp/none" >/dev/null 2>&1 && fail "uninstall without an install succeeds" \
  || ok "uninstall without an install is refused"

if ! command -v dpkg-deb >/dev/null 2>&1 || ! command -v dpkg-shlibdeps >/dev/null 2>&1; then
  echo "skip: no dpkg-deb/dpkg-shlibdeps"
  exit $failed
fi
# --deb builds the package and installs nothing: none of the files an install writes
# changes, neither under /usr/local nor under /usr, where the package would put them.
marker="$tmp/marker"
touch "$marker"
sleep 1
# Without a commit to date it, the package is dated by the caller.
git -C "$src" rev-parse HEAD >/dev/null 2>&1 || export SOURCE_DATE_EPOCH=1700000000
if ! "$src/scripts/install" --deb >"$tmp/deb.log" 2>&1; then
  tail -30 "$tmp/deb.log"
  fail "scripts/install --deb"
  exit 1
fi
changed=$(sed -n 's/^f //p' "$tmp/manifest" | while IFS= read -r rel; do
  for root in /usr/local /usr; do
    [ -n "$(find "$root/$rel" -maxdepth 0 -newer "$marker" 2>/dev/null)" ] && echo "$root/$rel"
  done
done | head -5)
[ -z "$changed" ] && ok "--deb installs nothing" || fail "--deb changed: $changed"
deb=$(ls "$tmp"/build/yomira_*_amd64.deb 2>/dev/null | head -1)
if [ -z "$deb" ]; then
  fail "no yomira_<version>_amd64.deb"
  exit 1
fi
info=$(dpkg-deb --info "$deb")
contents=$(dpkg-deb --contents "$deb")
grep -q '^ Package: yomira$' <<<"$info" && ok "package name" || fail "package name: $info"
grep -q '^ Depends:.*libqt6widgets6' <<<"$info" && ok "depends from the libraries" || fail "depends: $info"
recommends=$(grep '^ Recommends:' <<<"$info")
for p in fonts-ipaexfont qt6-translations-l10n libsdl2-2.0-0 xdg-utils; do
  grep -q "[ ,]$p\(,\|$\)" <<<"$recommends" && ok "recommends $p" || fail "recommends lacks $p: $recommends"
done
maintainer=$(grep '^ Maintainer:' <<<"$info")
grep -q '@localhost' <<<"$maintainer" && fail "maintainer on localhost: $maintainer" || ok "maintainer"
for f in ./usr/bin/yomira ./usr/share/yomira/readme.txt ./usr/share/yomira/rashomon.txt \
         ./usr/share/applications/yomira.desktop ./usr/share/doc/yomira/copyright ./usr/share/doc/yomira/changelog.gz; do
  grep -q " $f\$" <<<"$contents" && ok "deb holds $f" || fail "deb lacks $f"
done
grep -q 'install-manifest' <<<"$contents" && fail "the package holds an install manifest"
# Made again from the same commit, a second later and with the build's files touched as a
# rebuild would leave them: the same bytes.
cp "$deb" "$tmp/first.deb"
find "$tmp/build" -maxdepth 1 -type f -name yomira -exec touch {} +
touch "$tmp/build/package/copyright"
if "$src/scripts/install" --deb >"$tmp/deb2.log" 2>&1; then
  cmp -s "$deb" "$tmp/first.deb" && ok "the package is reproducible" \
    || fail "two packages of one commit differ: $(cmp "$deb" "$tmp/first.deb")"
else
  fail "second scripts/install --deb: $(tail -5 "$tmp/deb2.log")"
fi
mkdir "$tmp/x"
dpkg-deb -x "$deb" "$tmp/x"
file "$tmp/x/usr/bin/yomira" | grep -q ', stripped' && ok "deb binary stripped" || fail "deb binary not stripped"
# The changelog is dated by the commit, whenever the package is made.
if epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null); then
  want=$(LC_ALL=C date -u -d "@$epoch" '+%a, %d %b %Y %H:%M:%S +0000')
  got=$(gzip -dc "$tmp/x/usr/share/doc/yomira/changelog.gz" | sed -n 's/^ -- .*>  //p')
  [ "$got" = "$want" ] && ok "changelog dated by the commit" || fail "changelog dated $got, the commit $want"
fi
# DEP-5: the copyright's Files name paths of the sources.
sed -n 's/^Files: //p' "$tmp/x/usr/share/doc/yomira/copyright" | tr ' ' '\n' | grep -v '^\*$' | while IFS= read -r f; do
  [ -e "$src/$f" ] || echo "FAIL copyright names $f, not a source path"
done | grep . && failed=1
if command -v lintian >/dev/null 2>&1; then
  lintian --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1
  if grep -q '^E: ' "$tmp/lintian.log"; then
    fail "lintian errors:"
    grep '^E: ' "$tmp/lintian.log"
  else
    ok "lintian: no error"
  fi
else
  fail "no lintian (scripts/install-deps installs it)"
fi
exit $failed
