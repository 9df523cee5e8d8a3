#!/bin/bash
# Builds the Debian package from this build tree and checks it as a distribution would:
# lintian, the desktop entry and AppStream file, then the package unpacked into a scratch
# root: its programs find their data and help there, its two modules load, its report
# matches the build tree's byte for byte, each manual page renders without warnings, and
# bash completes the commands of quentaro-cli.
#   check-package.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=$1
build_dir=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! (cd "$build_dir" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1); then
    cat "$scratch/cpack.log"
    fail "cpack could not build the package"
    echo "0 passed, 1 failed"
    exit 1
fi
deb=$(ls "$scratch"/out/quentaro_*_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { fail "no quentaro_VERSION_ARCH.deb was made"; echo "0 passed, 1 failed"; exit 1; }
pass "built $(basename "$deb")"

# lintian: no errors and no warnings (the ones that do not apply are overridden, with a
# comment why, in the package's own override file).
lintian_out=$(lintian --fail-on none --no-tag-display-limit "$deb" 2>&1)
if printf '%s\n' "$lintian_out" | grep -E '^[EW]: ' >/dev/null; then
    printf '%s\n' "$lintian_out"
    fail "lintian reports errors or warnings"
else
    pass "lintian: no errors, no warnings"
fi

if desktop-file-validate "$source_dir/desktop/quentaro.desktop"; then
    pass "desktop-file-validate"
else
    fail "desktop-file-validate"
fi
if appstreamcli validate --no-net "$source_dir/desktop/com.halvex.quentaro.metainfo.xml" >"$scratch/as.log" 2>&1; then
    pass "appstreamcli validate"
else
    cat "$scratch/as.log"
    fail "appstreamcli validate"
fi

root=$scratch/root
dpkg -x "$deb" "$root"
for f in usr/bin/quentaro usr/bin/quentaro-cli usr/bin/quentaro-emulator \
         usr/lib/quentaro/quentaro-help.so usr/lib/quentaro/quentaro-print.so \
         usr/share/quentaro/data/6/61dflt.qsf usr/share/quentaro/help/quentaro.qhc \
         usr/share/quentaro/help/quentaro.qch usr/share/quentaro/help/pophelp.txt \
         usr/share/applications/quentaro.desktop usr/share/mime/packages/quentaro-settings.xml \
         usr/share/icons/hicolor/scalable/apps/quentaro.svg \
         usr/share/icons/hicolor/48x48/apps/quentaro.png \
         usr/share/icons/hicolor/256x256/apps/quentaro.png \
         usr/share/metainfo/com.halvex.quentaro.metainfo.xml \
         usr/share/man/man1/quentaro.1.gz usr/share/man/man1/quentaro-cli.1.gz \
         usr/share/man/man1/quentaro-emulator.1.gz \
         usr/share/bash-completion/completions/quentaro-cli \
         usr/share/doc/quentaro/copyright usr/share/doc/quentaro/changelog.gz; do
    [ -e "$root/$f" ] || fail "the package lacks /$f"
done
[ -e "$root/usr/share/quentaro/data/sources" ] && fail "the package carries the data sources"
pass "installed layout"

# The help window and printing are modules the editor loads on first use: each must load
# with every symbol resolved, from where the editor looks for them (bin/../lib/quentaro).
for module in quentaro-help.so quentaro-print.so; do
    path=$root/usr/bin/../lib/quentaro/$module
    if python3 -c 'import ctypes, os, sys; ctypes.CDLL(sys.argv[1], mode=os.RTLD_NOW)' "$path" 2>"$scratch/module.err"; then
        pass "the installed $module loads"
    else
        cat "$scratch/module.err"
        fail "the installed $module does not load"
    fi
done

# The unpacked programs must find the installed data, never the build tree's: run them
# from a folder of their own with no override in the environment.
unset QUENTARO_DATA_DIR QUENTARO_HELP_DIR
default="$source_dir/data/6/61dflt.qsf"
(cd "$scratch" && "$root/usr/bin/quentaro-cli" report --no-date "$default") >"$scratch/installed.txt" 2>"$scratch/installed.err"
installed_status=$?
(cd "$scratch" && "$build_dir/bin/quentaro-cli" report --no-date "$default") >"$scratch/built.txt" 2>/dev/null
if [ $installed_status -ne 0 ]; then
    cat "$scratch/installed.err"
    fail "the installed quentaro-cli report failed ($installed_status)"
elif ! cmp -s "$scratch/installed.txt" "$scratch/built.txt"; then
    diff "$scratch/built.txt" "$scratch/installed.txt" | head -n 20
    fail "the installed report differs from the build tree's"
elif [ ! -s "$scratch/installed.txt" ]; then
    fail "the installed report is empty"
else
    pass "installed report matches the build tree's byte for byte"
fi

# The editor opens the installed default file before a batch run: with -t on a device that
# does not exist it gets as far as the serial port, which it can only do with its data found.
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" timeout 20 \
    "$root/usr/bin/quentaro" -t -s -c "$scratch/no-such-device" >"$scratch/editor.out" 2>&1
editor_status=$?
if [ $editor_status -eq 1 ] && grep -q "Can't open serial port" "$scratch/editor.out"; then
    pass "installed editor starts on its installed data"
else
    cat "$scratch/editor.out"
    fail "the installed editor did not reach the serial port (status $editor_status)"
fi

for page in quentaro quentaro-cli quentaro-emulator; do
    warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        printf '%s\n' "$warnings"
        fail "man $page warns"
    elif ! MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "^SYNOPSIS"; then
        fail "man $page renders no SYNOPSIS"
    else
        pass "man $page renders without warnings"
    fi
done

completion=$(bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    complete -p quentaro-cli >/dev/null || exit 3
    complete_line() {
        COMP_LINE=$1; COMP_POINT=${#COMP_LINE}
        read -r -a COMP_WORDS <<<"$COMP_LINE"
        [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMPREPLY=()
        _quentaro_cli quentaro-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[*]}"
    }
    complete_line "quentaro-cli rep"
    complete_line "quentaro-cli report --no"
    complete_line "quentaro-cli get x.qsf --"
' bash "$root/usr/share/bash-completion/completions/quentaro-cli" 2>&1)
expected=$'report\n--no-date\n--port --device --baud --progress --'
if [ "$completion" = "$expected" ]; then
    pass "bash completes quentaro-cli"
else
    printf 'got:\n%s\nexpected:\n%s\n' "$completion" "$expected"
    fail "bash completion of quentaro-cli"
fi

echo
if [ $failures -eq 0 ]; then
    echo "package checks passed"
    exit 0
fi
echo "$failures package checks failed"
exit 1
