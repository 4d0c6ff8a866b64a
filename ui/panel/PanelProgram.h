#pragma once

#include <array>
#include <string>

namespace vlm::rer
{

/** One program as the front panel sees it: the 75 values that Edit mode
    reaches, in edit-item order, and the program name as the instrument keeps
    it (the panel pads or cuts it to ten characters where it shows it). */
struct PanelProgram
{
    static constexpr int numValues = 75;

    std::array<int, numValues> values{};
    std::string name;

    bool operator==(const PanelProgram& other) const { return values == other.values && name == other.name; }
    bool operator!=(const PanelProgram& other) const { return !(*this == other); }
};

} // namespace vlm::rer
