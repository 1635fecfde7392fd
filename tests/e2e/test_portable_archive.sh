#!/usr/bin/env bash
# The portable archive for this build's Windows (win32 for i686, win64 for
# x86_64) holds exactly this build's trelvix.exe and README.txt, the README
# with Windows line ends, side by side at its top.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_need_packages
case ${TRELVIX_TARGET:?} in
i686) archive=$E2E_ZIP_WIN32 ;;
x86_64) archive=$E2E_ZIP_WIN64 ;;
*) e2e_fail "unknown target $TRELVIX_TARGET" ;;
esac

unzip -tq "$archive" || e2e_fail "$archive is damaged"
names=$(unzip -Z1 "$archive" | sort)
echo "$(basename "$archive"):"
echo "$names"
[ "$names" = "$(printf 'README.txt\ntrelvix.exe')" ] || e2e_fail "the archive holds other files"

unzip -p "$archive" trelvix.exe | cmp -s - "$E2E_TRELVIX" ||
  e2e_fail "its trelvix.exe is not this build's"
unzip -p "$archive" README.txt | cmp -s - <(sed 's/\r$//; s/$/\r/' "$E2E_LIB_DIR/../../README.md") ||
  e2e_fail "its README.txt is not README.md with CRLF line ends"
e2e_pass
