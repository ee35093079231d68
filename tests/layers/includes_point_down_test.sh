#!/usr/bin/env bash
# Layers only point down, and the build enforces it: from the include tree of each layer
# (CMakeLists.txt), a header of each layer it may use is found with everything it includes
# (preprocessing tells), and a header of any other layer is not found; a layer's tests see
# the fixtures of those same layers only.
# Arguments: the C++ compiler, the folder of the include trees, the source folder, then one
# "layer=visible,folders" per layer.
set -uo pipefail
cxx=$1 trees=$2 src=$3
shift 3

declare -A visible
layers=()
for entry in "$@"; do
  layers+=("${entry%%=*}")
  visible[${entry%%=*}]=",${entry#*=},"
done

# The header that stands for a layer: its state header where it has one, else its first.
header_of() {
  local folder=$1
  case $folder in
    dosfiles) echo dosfiles/file_services.h; return ;;
    shell) echo shell/program.h; return ;;
    tools) echo tools/sample_catalogue.h; return ;;
  esac
  if [ -f "$src/$folder/$folder.h" ]; then echo "$folder/$folder.h"; return; fi
  (cd "$src" && ls "$folder"/*.h | head -1)
}

# One layer's checks; each failure is one line on standard output.
check_layer() {
  local layer=$1 other header out status tests_tree
  for other in "${layers[@]}"; do
    header=$(header_of "$other")
    out=$(printf '#include "%s"\n' "$header" |
          "$cxx" -std=c++20 -E -o /dev/null -x c++ -I "$trees/$layer" - 2>&1)
    status=$?
    if [[ ${visible[$layer]} == *",$other,"* ]]; then
      [ $status -eq 0 ] || echo "FAIL: $layer cannot include $header, a layer it uses: $out"
    elif [ $status -eq 0 ]; then
      echo "FAIL: $layer can include $header, a layer above or beside it"
    elif ! grep -q "$header: No such file" <<<"$out"; then
      echo "FAIL: $layer including $header failed for another reason: $out"
    fi
    tests_tree="$trees/tests-tests_$layer/tests"
    if [ -d "$tests_tree" ] && [[ ${visible[$layer]} != *",$other,"* ]] &&
       [ -e "$tests_tree/$other" ]; then
      echo "FAIL: the tests of $layer see the tests of $other"
    fi
  done
}

# The layers are checked side by side; each writes to a file of its own.
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for layer in "${layers[@]}"; do
  check_layer "$layer" >"$results/$layer" &
done
wait
cat "$results"/*
failures=$(cat "$results"/* | grep -c '^FAIL')
echo "$(( ${#layers[@]} * ${#layers[@]} )) includes checked, $failures wrong"
[ "$failures" -eq 0 ]
