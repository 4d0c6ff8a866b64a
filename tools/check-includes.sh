#!/usr/bin/env bash
# Fails when a GUI-free folder includes a JUCE module with windows, graphics,
# devices or plug-in processors. These folders link only vlm_juce_core; the
# check keeps them honest even where the headers would still compile.
# Fails as well when platform/ includes anything of processor/, ui/ or
# wrapper/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

core_folders=(engine soundfont platform parsing ui/panel programfiles)
# The SoundFont library keeps its directory list (a GUI-module class); the
# front panel's view is the GUI side of the panel model; the Audio Unit
# stand-in hosts plug-in processors.
excluded=(soundfont/library ui/panel/view platform/audiounit)
forbidden='#[[:space:]]*include[[:space:]]*[<"](JuceHeader\.h|juce_(audio_devices|audio_processors|audio_utils|audio_plugin_client|graphics|gui_basics|gui_extra|opengl|video|box2d|osc|product_unlocking|analytics|cryptography|dsp)/)'

present=()
for folder in "${core_folders[@]}"; do
    [ -d "$folder" ] && present+=("$folder")
done
exclude_args=()
for folder in "${excluded[@]}"; do
    exclude_args+=(--exclude-dir="$(basename "$folder")")
done

status=0
if hits=$(grep -rnE "$forbidden" "${exclude_args[@]}" --include='*.h' --include='*.cpp' "${present[@]}"); then
    echo "GUI-free folders include GUI or plug-in modules:"
    echo "$hits"
    status=1
fi
echo "GUI-free folders checked: ${present[*]}"

# platform/ is the ground floor, the Audio Unit stand-in included: what
# builds on it registers itself there and is never included from there.
above='#[[:space:]]*include[[:space:]]*[<"](processor|ui|wrapper)/'
if hits=$(grep -rnE "$above" --include='*.h' --include='*.cpp' platform); then
    echo "platform/ includes the layers above it:"
    echo "$hits"
    status=1
fi
echo "platform/ checked for includes of processor/, ui/ and wrapper/"
exit $status
