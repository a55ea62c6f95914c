# The 32-bit build is not run here; it must be PE32 and export the same
# names as the 64-bit build.
pe_exports() {
  x86_64-w64-mingw32-objdump -p "$1" | awk '/\[Ordinal\/Name Pointer\] Table/{t=1;next} t&&/^\t\[/{print $NF} t&&/^$/{t=0}' | sort
}

check_pe_builds() {
  local dist64=$1 dist32=$2 f name bad=0
  for f in "$dist32"/*.exe "$dist32"/*.dll; do
    [ -e "$f" ] || continue
    name=$(basename "$f")
    if ! x86_64-w64-mingw32-objdump -f "$f" | grep -q 'file format pei-i386'; then
      log "$name: not a PE32 file"; bad=1
    fi
    if [[ $name == *.dll ]] && [ "$(pe_exports "$f")" != "$(pe_exports "$dist64/$name")" ]; then
      log "$name: 32-bit and 64-bit exports differ"; bad=1
    fi
  done
  [ $bad -eq 0 ] && log "32-bit build: PE32, exports match the 64-bit build"
  return $bad
}
