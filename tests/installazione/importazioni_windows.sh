#!/usr/bin/env bash
# vadora-lavori.exe imports DLLs of the system only, and carries no OpenSSL: the tests'
# HTTPS servers link the cross-built OpenSSL, the program has Schannel and BCrypt.
#   importazioni_windows.sh EXE OBJDUMP NM
set -euo pipefail
exe=$1 objdump=$2 nm=$3
sistema=(advapi32.dll bcrypt.dll comdlg32.dll crypt32.dll gdi32.dll kernel32.dll msvcrt.dll
  normaliz.dll ole32.dll oleaut32.dll opengl32.dll secur32.dll shell32.dll user32.dll ws2_32.dll)
dll=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$dll" ] || { echo "no imports read from $exe" >&2; exit 1; }
esito=0
for d in $dll; do
  grep -qxF "$d" <<<"$(printf '%s\n' "${sistema[@]}")" ||
    { echo "$exe imports $d, which is not a DLL of the system" >&2; esito=1; }
done
simboli=$("$nm" "$exe")
if grep -qE ' (OPENSSL_init_crypto|OPENSSL_init_ssl|SSL_CTX_new)$' <<<"$simboli"; then
  echo "$exe carries OpenSSL" >&2
  esito=1
fi
exit $esito
