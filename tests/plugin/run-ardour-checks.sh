#!/usr/bin/env bash
# The instrument's VST3 bundle in a real host, Debian's ardour, headless:
#   1. ardour-vst3-scanner loads and scans the bundle
#      (compared with ardour-vst3-scanner.expected);
#   2. ardour7-lua runs ardour-session.lua, a session on the dummy backend
#      (its report compared with ardour-session.expected);
#   3. the files: the data folder holds the plug-in's bank and the settings
#      file it was given, unchanged; HOME holds nothing but ardour's own files.
# Every run has HOME, the data folder and the runtime folder in a temporary
# folder of its own. Logs go to $VLM_TEST_OUTPUT_DIR when it is set.
#
#   run-ardour-checks.sh BUNDLE
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bundle=$(realpath -e "${1:?usage: run-ardour-checks.sh BUNDLE}") || exit 1
. "$here/ardour-host-setup.sh"
ardour_host_setup ardour "$bundle" VELMORA.vst3
mkdir -p "$data/VELMORA"

# An installation's settings, as a settings page writes them: the plug-in
# reads them and must leave them as they are.
settings=$data/VELMORA/SystemSettings.xml
printf '<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<ZefSettings>\r\n  <IcloudSyncEnabled>0</IcloudSyncEnabled>\r\n  <PresetSaveLocation>Local</PresetSaveLocation>\r\n  <SeenTutorials>first-run</SeenTutorials>\r\n</ZefSettings>\r\n' >"$settings"
cp "$settings" "$work/settings-before.txt"

#------------------------------------------------------------------------------
# 1. The scanner
run_scanner
{
    grep -E '^\[Info\]: (FactoryInfo|Class|VST3: |Skipping|Found Plugin)' "$scan_log"
    grep -o '<VST3Info [^>]*>' "$scan_log" |
        grep -oE ' (name|vendor|category|n_inputs|n_outputs|n_aux_inputs|n_aux_outputs|n_midi_inputs|n_midi_outputs)="[^"]*"' |
        sed 's/^ //'
} >"$work/scanner.txt"
diff -u "$here/ardour-vst3-scanner.expected" "$work/scanner.txt" || fail "the scanner's findings differ"
grep -iE '^\[(error|warning|fatal)\]' "$scan_log" && fail "the scanner reports problems"

#------------------------------------------------------------------------------
# 2. The session
session_log=$work/session.log
report=$work/session.txt
fresh_session() { rm -rf "$work/session" "$report"; }
ardour_lua session fresh_session "$here/ardour-session.lua" "$work/session" "$report" "$here/ardour-helpers.lua"
[ $status -eq 0 ] || fail "ardour7-lua exited with $status"
touch "$report"
diff -u "$here/ardour-session.expected" "$report" || fail "the session's findings differ"
grep -E '^(Error:|\[ERROR\]|\[FATAL\])' "$session_log" && fail "the session reports errors"
assertions "$session_log" && fail "assertions in the session"

#------------------------------------------------------------------------------
# 3. The files
cmp -s "$work/settings-before.txt" "$settings" || fail "SystemSettings.xml changed"
expected_data=$'VELMORA\nVELMORA/SoundFonts\nVELMORA/SystemSettings.xml\nVELMORA/UserPresets.vlmrabank'
actual_data=$(cd "$data" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)
[ "$actual_data" = "$expected_data" ] || fail "the data folder holds:"$'\n'"$actual_data"
[ "$(head -c 8 "$data/VELMORA/UserPresets.vlmrabank" 2>/dev/null)" = VLMRBank ] || fail "no bank file in the data folder"

# Apart from the plug-in link and ardour's configuration and cache, HOME
# stays as it was.
elsewhere=$(cd "$home" && find . -mindepth 1 \
    \( -path ./.vst3 -o -path ./.config/ardour7 -o -path ./.cache/ardour7 \) -prune -o -printf '%P\n' |
    grep -vxE '\.config|\.cache' | LC_ALL=C sort)
[ -z "$elsewhere" ] || fail "written in HOME:"$'\n'"$elsewhere"

finish "ardour: scanner, session and files as expected"
