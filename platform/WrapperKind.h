#pragma once

namespace vlm
{
/** The kind of host around the instrument's processor. The values are those
    of juce::AudioProcessor::WrapperType (a test holds them together), so a
    processor converts with a plain cast; this header keeps the GUI-free
    subsystems free of the audio-processor module. */
enum class WrapperKind
{
    undefined = 0,
    vst = 1,
    vst3 = 2,
    audioUnit = 3,
    audioUnitV3 = 4,
    aax = 5,
    standalone = 6,
    unity = 7,
    lv2 = 8,
};

/** The standalone application and its app extension share the application
    group container and ask the system for the iCloud container; every other
    host keeps its data in the user's Application Support folder. */
constexpr bool isApplicationOrExtension(WrapperKind kind) noexcept
{
    return kind == WrapperKind::standalone || kind == WrapperKind::audioUnitV3;
}
} // namespace vlm
