#pragma once

#include "FakePanelBackend.h"
#include "ui/panel/PanelModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

/** Button indices by their panel names, numbered from 1 as on the panel. */
constexpr int bankButton(int n)
{
    return vlm::rer::firstBankButton + n - 1;
}
constexpr int numberButton(int n)
{
    return vlm::rer::firstNumberButton + n - 1;
}

/** A model in step with a fake instrument, driven the way the panel runtime
    drives it: button changes, fader moves and 10 ms ticks of sync and clock. */
struct PanelFixture : ::testing::Test
{
    FakePanelBackend backend;
    vlm::rer::PanelModel model;

    void SetUp() override
    {
        model.sync(backend);
        backend.clearCalls();
    }

    /** Switches the instrument to a program behind the model's back, then lets
        the model catch up. */
    void startAt(int program)
    {
        backend.program = program;
        backend.editBuffer = backend.bank[(std::size_t)program];
        ++backend.token;
        model.sync(backend);
        backend.clearCalls();
    }

    void press(int button) { model.setButton(button, true, backend); }
    void release(int button) { model.setButton(button, false, backend); }
    void tap(int button)
    {
        press(button);
        release(button);
    }
    void tapAll(const std::vector<int>& buttons)
    {
        for (int button : buttons)
            tap(button);
    }

    void tick(int totalMs, int stepMs = 10)
    {
        for (int done = 0; done < totalMs; done += stepMs)
        {
            model.sync(backend);
            model.advanceTime(std::min(stepMs, totalMs - done), backend);
        }
    }

    std::string line() { return model.lcdLine(backend); }

    void enterEdit()
    {
        tap(vlm::rer::editButton);
        backend.clearCalls();
    }

    /** Enters Edit afresh and selects item `item` of `row` with its button. */
    void goToItem(int row, int item)
    {
        model.reload(backend);
        enterEdit();
        const int button = row == 16 ? vlm::rer::tapeButton
                           : row < 8 ? bankButton(row + 1)
                                     : numberButton(row - 7);
        for (int i = 0; i < item + (row == 0 ? 0 : 1); ++i)
            tap(button);
        backend.clearCalls();
    }
};
