# progress.sh: sourced by a case's check.sh (after its fail function); reads
# the progress file the run left in QM_HOME.

# The profile's progress file.
progress_file() {
  local save
  save=$(find "$QM_HOME" -name '*.mfdata' ! -name default.mfdata | head -n 1)
  [ -n "$save" ] || fail "no progress file"
  echo "$save"
}

# The item bar as the progress holds it: "name:code:count" in bar order.
progress_bar() {
  python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
inv = re.search(r"<Inventory>(.*?)</Inventory>", text, re.S)
print(" ".join("%s:%s:%s" % t for t in re.findall(r'name="([^"]+)" code="([^"]+)">(\d+)<', inv.group(1) if inv else "")))
PY
}

# progress_shows_scenes_done SAVE SCENE...: each scene's own record of being
# done: a variable, a finished lock or a completed level.
progress_shows_scenes_done() {
  local save=$1 scene
  shift
  for scene in "$@"; do
    case $scene in
      H0) grep -q '<SO_Item locked="0" finished="1">1000</SO_Item>' "$save" && grep -q '<SO_Item locked="0" finished="0">1001</SO_Item>' "$save" ;;
      W2) grep -q '<MF_Var name="W2_Finished" type="Int">1</MF_Var>' "$save" && grep -q '<SO_Item locked="0" finished="0">H9-Lock</SO_Item>\|finished="1">H9-Lock</SO_Item>' "$save" ;;
      H9) grep -q '<Level name="H9" class="HiddenScene" completed="1"' "$save" && grep -q 'finished="1">H9-Lock</SO_Item>' "$save" ;;
      H5) grep -q 'finished="1">1028</SO_Item>' "$save" && grep -q '<SO_Item locked="0" finished="0">1041</SO_Item>' "$save" ;;
      W7) grep -q '<MF_Var name="W7_Twigs" type="Int">1</MF_Var>' "$save" && grep -q 'finished="1">1018</SO_Item>' "$save" ;;
      H17) grep -q '<MF_Var name="H17_Finished" type="Int">1</MF_Var>' "$save" ;;
      P2) grep -q '<MF_Var name="P2_State" type="Int">4</MF_Var>' "$save" && grep -q '<SO_Item locked="0" finished="0">H37-Lock</SO_Item>' "$save" ;;
      H35) grep -q '<MF_Var name="P3_State" type="Int">4</MF_Var>' "$save" && grep -q 'finished="1">1340</SO_Item>' "$save" ;;
      Final) grep -q '<MF_Var name="LVL" type="String">Final</MF_Var>' "$save" ;;
      *) fail "progress.sh knows no scene $scene" ;;
    esac || fail "the progress does not show $scene done"
  done
}

# progress_shows_pages SAVE PAGE...: the diary's pages in the progress.
progress_shows_pages() {
  local save=$1 page list
  shift
  grep -q '<PageList>' "$save" || fail "the progress holds no diary page list"
  list=$(sed -n 's:.*<PageList>\(.*\)</PageList>.*:\1:p' "$save")
  for page in "$@"; do
    case " $list " in *" $page."*) ;; *) fail "the diary page $page is not in the progress: $list" ;; esac
  done
}

# progress_morphs SAVE [found]: the morphing objects the progress lists as
# still to be found (or, with "found", as found), one name a line.
progress_morphs() {
  python3 - "$1" "${2:-}" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
tag = "MORPHING_FOUND" if sys.argv[2] == "found" else "MORPHING"
part = re.search(r"<%s(?: [^>]*)?>(.*?)</%s>" % (tag, tag), text, re.S)
try:
    for name in re.findall(r"<([A-Za-z_][\w.-]*)>1</\1>", part.group(1) if part else ""):
        print(name)
    sys.stdout.flush()
except BrokenPipeError:
    # A reader that stops at the first match (grep -q) has its answer: the
    # rest goes nowhere, and the pipeline's status stays the reader's.
    import os
    os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
PY
}
