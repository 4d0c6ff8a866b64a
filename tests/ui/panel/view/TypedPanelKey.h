#pragma once

#include "engine/ZefManager.h"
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

/** Types a key for real as a player does once the panel shows (down, then
    up) and reports whether the engine came to the given program while it
    was down, as a BANK or NUMBER key chooses one. The panel takes the focus
    on a later pass of the message loop than the one that shows it: the key
    goes down once it has (a failure when it never does within the
    deadline), and is let go whatever happened; the panel's buttons are
    waited up again. */
inline ::testing::AssertionResult panelKeyChoosesProgram(RerComponent& panel, ZefManager& engine,
                                                         unsigned long keySymbol, int program)
{
    if (!toolkittest::pumpUntil([&] { return panel.hasKeyboardFocus(false); }))
        return ::testing::AssertionFailure() << "the panel never had the keyboard focus";
    if (!toolkittest::sendXKey(keySymbol, true))
        return ::testing::AssertionFailure() << "no X display to type on";
    const bool chosen = toolkittest::pumpUntil([&] { return engine.getCurrentProgram() == program; });
    toolkittest::sendXKey(keySymbol, false);
    if (auto* runtime = panel.getRuntime())
        toolkittest::pumpUntil(
            [runtime]
            {
                for (const bool held : runtime->keyHeld)
                    if (held)
                        return false;
                return true;
            });
    if (!chosen)
        return ::testing::AssertionFailure() << "the key left the program at " << engine.getCurrentProgram()
                                             << ", not " << program;
    return ::testing::AssertionSuccess();
}
} // namespace vlm::test
