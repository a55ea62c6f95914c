# Servers the tests talk to, started for the run and stopped with it.
# Each service script in scripts/services/ defines start_<name>.
start_test_services() {
  local f
  for f in "$ROOT"/scripts/services/*.sh; do
    [ -e "$f" ] || continue
    source "$f"
    "start_$(basename "$f" .sh)"
  done
}
