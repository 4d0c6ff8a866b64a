#!/usr/bin/env bash
# Fails when a GUI-free folder includes a JUCE module with windows, graphics,
# devices or plug-in processors. These folders link only vlm_juce_core; the
# check keeps them honest even where the headers would still compile.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

core_folders=(engine soundfont platform parsing ui/panel programfiles)
# The SoundFont library keeps its directory list (a GUI-module class); the
# front panel's view is the GUI side of the panel model; the Audio Unit
# stand-in hosts the instrument's processor.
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

if hits=$(grep -rnE "$forbidden" "${exclude_args[@]}" --include='*.h' --include='*.cpp' "${present[@]}"); then
    echo "GUI-free folders include GUI or plug-in modules:"
    echo "$hits"
    exit 1
fi
echo "GUI-free folders checked: ${present[*]}"
