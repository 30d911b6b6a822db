#!/usr/bin/env bash
# The Debian package's contents: cpack makes the package of this build in a folder of its own, and
# its control fields, its file list with owners and modes, and the files that the build makes for
# it (the compressed manual pages and changelog) are checked.
#
#   package_contents_test.sh CPACK BUILD_DIR SOURCE_DIR VERSION
# Exits 77 (skipped) where dpkg-deb is missing: not a Debian system.
set -uo pipefail
cpack=$1 build=$2 source=$3 version=$4
command -v dpkg-deb >/dev/null || { echo "no dpkg-deb: not checked"; exit 77; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "package: $*"; status=1; }

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
debs=("$work"/out/ruvo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { ls "$work/out"; echo "package: not one ruvo_*.deb"; exit 1; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "${deb##*/}" = "ruvo_${version}_$arch.deb" ] || fail "named ${deb##*/}, not ruvo_${version}_$arch.deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ruvo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) == *' <'*'@'*'>' ]] || fail "Maintainer is no name and address: $(field Maintainer)"
[ -n "$(field Section)" ] || fail "no Section"
[[ $(field Depends) == *libncursesw6* ]] || fail "Depends names no libncursesw6: $(field Depends)"
[ "$(field Description | wc -l)" -gt 1 ] || fail "the Description has no long text"

# Every file and its mode, owner root/root; directories all drwxr-xr-x.
expected=$(
    {
        printf -- '-rwxr-xr-x ./usr/bin/%s\n' ruvocfg bbslift
        printf -- '-rw-r--r-- ./usr/share/man/man1/%s.1.gz\n' ruvocfg bbslift
        printf -- '-rw-r--r-- ./usr/share/bash-completion/completions/%s\n' ruvocfg bbslift
        printf -- '-rw-r--r-- ./usr/share/doc/ruvo/%s\n' README.md copyright changelog.gz
        (cd "$source/examples" && find . -type f) | while read -r f; do
            mode=-rw-r--r--
            [ "$f" = ./demo.sh ] && mode=-rwxr-xr-x
            echo "$mode ./usr/share/doc/ruvo/examples/${f#./}"
        done
    } | LC_ALL=C sort
)
listing=$(dpkg-deb -c "$deb") || exit 1
files=$(awk '$1 !~ /^d/ { print $1, $6 }' <<<"$listing" | LC_ALL=C sort)
[ "$files" = "$expected" ] || fail "the files differ from the expected (< expected, > in the package):
$(diff <(echo "$expected") <(echo "$files"))"
awk '$2 != "root/root" { print "package: not root/root: " $0; bad = 1 } $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "package: directory mode: " $0; bad = 1 } END { exit bad }' <<<"$listing" || status=1

# The files made for the package: the pages as written, the changelog's first entry this version.
dpkg-deb -x "$deb" "$work/root" || exit 1
for page in ruvocfg bbslift; do
    cmp -s <(gzip -dc "$work/root/usr/share/man/man1/$page.1.gz") "$source/man/$page.1" || fail "$page.1.gz is not man/$page.1"
done
# Compressed without a name or time in the header (gzip -n), so that a rebuild gives the same bytes.
for gz in usr/share/man/man1/ruvocfg.1.gz usr/share/man/man1/bbslift.1.gz usr/share/doc/ruvo/changelog.gz; do
    [ "$(od -An -tx1 -j3 -N5 "$work/root/$gz" | tr -d ' ')" = 0000000000 ] || fail "$gz keeps a name or a time"
done
top=$(gzip -dc "$work/root/usr/share/doc/ruvo/changelog.gz" | head -n 1)
[[ $top == "ruvo ($version) "* ]] || fail "the changelog begins with \"$top\", not an entry of $version"
exit $status
