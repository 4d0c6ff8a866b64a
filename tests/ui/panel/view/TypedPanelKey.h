#pragma once

#include "ui/panel/view/RerComponent.h"
#include "ui/panel/view/RerComponentRuntime.h"

#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/support/gui/XKeyEvents.h"

#include <gtest/gtest.h>

namespace vlm::test
{
/** Types a key for real (down, then up, through the X server to the focused
    window) and reports whether the panel's button went down and up with it.
    The key is let go whatever happened. */
inline ::testing::AssertionResult panelButtonFollowsKey(RerComponent& panel, unsigned long keySymbol,
                                                        int button)
{
    auto* runtime = panel.getRuntime();
    if (runtime == nullptr)
        return ::testing::AssertionFailure() << "the panel has no runtime";
    const auto held = [runtime, button] { return runtime->keyHeld[(size_t)button]; };
    if (!toolkittest::sendXKey(keySymbol, true))
        return ::testing::AssertionFailure() << "no X display to type on";
    const bool wentDown = toolkittest::pumpUntil(held);
    toolkittest::sendXKey(keySymbol, false);
    const bool wentUp = toolkittest::pumpUntil([&] { return !held(); });
    if (!wentDown)
        return ::testing::AssertionFailure() << "button " << button << " stayed up under its key";
    if (!wentUp)
        return ::testing::AssertionFailure() << "button " << button << " stayed down after its key";
    return ::testing::AssertionSuccess();
}
} // namespace vlm::test
