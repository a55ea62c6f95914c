# Reads apt's source files, given in the order apt reads them: one-line
# files (sources.list, *.list) and deb822 files (*.sources). Finds the Debian
# archive the machine installs its release from: the first enabled "deb"
# entry of the suite `release` with the component main, preferring one whose
# URI names Debian over a vendor's archive of the same suite name.
#   mode=archive  prints that archive's URI.
#   mode=deb-src  prints a deb-src entry of that archive for those of the
#                 `suites` it has no deb-src entry for yet (nothing when it
#                 has them all): first the format of the archive's own entry
#                 ("list" or "sources"), then the entry in that format with
#                 the options of the archive's entry, since apt refuses
#                 different options for one archive and suite.
# Exits 1 when there is no such archive.

function reset_stanza() {
  st_types = st_uris = st_suites = st_components = st_keep = st_field = ""
  st_enabled = "yes"
  st_seen = 0
}

# Fields that say what an entry is; all others (Signed-By, Trusted,
# Check-Valid-Until, ...) are options a deb-src entry of ours repeats.
function structural(field) {
  return field ~ /^(types|uris|suites|components|enabled|architectures(-add|-remove)?|languages(-add|-remove)?|targets(-add|-remove)?)$/
}

function end_stanza() {
  if (st_seen && tolower(st_enabled) != "no")
    add_entries("sources", st_types, st_uris, st_suites, st_components, st_keep)
  reset_stanza()
}

function add_entries(format, types, uris, suites, components, keep,    t, u, s, nt, nu, ns, tl, ul, sl) {
  nt = split(types, tl, " ")
  nu = split(uris, ul, " ")
  ns = split(suites, sl, " ")
  for (t = 1; t <= nt; t++)
    for (u = 1; u <= nu; u++)
      for (s = 1; s <= ns; s++) {
        n++
        e_format[n] = format
        e_type[n] = tl[t]
        e_uri[n] = ul[u]
        e_suite[n] = sl[s]
        e_main[n] = (" " components " ") ~ /[ \t]main[ \t]/
        e_keep[n] = keep
      }
}

# deb [options] uri suite component...
function one_line(line,    type, options, close_at, rest, words, count, list, i, kept) {
  sub(/#.*/, "", line)
  if (!match(line, /^[ \t]*deb(-src)?[ \t]+/)) return
  type = line
  sub(/^[ \t]*/, "", type)
  sub(/[ \t].*/, "", type)
  rest = substr(line, RLENGTH + 1)
  options = ""
  if (substr(rest, 1, 1) == "[") {
    close_at = index(rest, "]")
    if (!close_at) return
    options = substr(rest, 2, close_at - 2)
    rest = substr(rest, close_at + 1)
  }
  # A CD's name is in brackets with spaces; its disc serves no sources anyway.
  if (rest ~ /^[ \t]*cdrom:/) return
  count = split(rest, words, " ")
  if (count < 3) return
  kept = ""
  split(options, list, " ")
  for (i = 1; i in list; i++)
    if (list[i] !~ /^(arch|lang|target)[-+]?=/)
      kept = kept (kept == "" ? "" : " ") list[i]
  rest = ""
  for (i = 3; i <= count; i++) rest = rest " " words[i]
  add_entries("list", type, words[1], words[2], rest, kept)
}

function bare(uri) {
  sub(/\/+$/, "", uri)
  return uri
}

BEGIN { reset_stanza() }

FNR == 1 { end_stanza(); deb822 = FILENAME ~ /\.sources$/ }

!deb822 { one_line($0); next }

/^#/ { next }
/^[ \t]*$/ { end_stanza(); next }
/^[ \t]/ {
  if (st_field == "") next
  if (structural(st_field)) {
    value = $0
    sub(/^[ \t]+/, "", value)
    values[st_field] = values[st_field] " " value
    set_field(st_field, values[st_field])
  } else {
    st_keep = st_keep "\n" $0
  }
  next
}
{
  colon = index($0, ":")
  if (!colon) next
  st_seen = 1
  st_field = tolower(substr($0, 1, colon - 1))
  value = substr($0, colon + 1)
  sub(/^[ \t]+/, "", value)
  sub(/[ \t]+$/, "", value)
  values[st_field] = value
  if (structural(st_field)) set_field(st_field, value)
  else st_keep = st_keep (st_keep == "" ? "" : "\n") $0
}

function set_field(field, value) {
  if (field == "types") st_types = value
  else if (field == "uris") st_uris = value
  else if (field == "suites") st_suites = value
  else if (field == "components") st_components = value
  else if (field == "enabled") st_enabled = value
}

END {
  end_stanza()
  first = named = 0
  for (i = 1; i <= n; i++) {
    if (e_type[i] != "deb" || e_suite[i] != release || !e_main[i]) continue
    if (!first) first = i
    if (tolower(e_uri[i]) ~ /debian/) { named = i; break }
  }
  pick = named ? named : first
  if (!pick) exit 1
  if (mode == "archive") { print e_uri[pick]; exit 0 }

  for (i = 1; i <= n; i++)
    if (e_type[i] == "deb-src" && bare(e_uri[i]) == bare(e_uri[pick]) && e_main[i]) present[e_suite[i]] = 1
  missing = ""
  count = split(suites, wanted, " ")
  for (i = 1; i <= count; i++)
    if (!(wanted[i] in present)) missing = missing (missing == "" ? "" : " ") wanted[i]
  if (missing == "") exit 0

  print e_format[pick]
  if (e_format[pick] == "list") {
    count = split(missing, wanted, " ")
    for (i = 1; i <= count; i++)
      print "deb-src " (e_keep[pick] == "" ? "" : "[" e_keep[pick] "] ") e_uri[pick] " " wanted[i] " main"
  } else {
    print "Types: deb-src"
    print "URIs: " e_uri[pick]
    print "Suites: " missing
    print "Components: main"
    if (e_keep[pick] != "") print e_keep[pick]
  }
}
