/*
 * Checks findBufferSizeControl, which searches a component tree at any depth for a label about the
 * buffer size and returns the component that label is attached to, or null for a null root, for no
 * such label, or for a label attached to nothing.
 */
#include "ui/editors/ZefSettingsOverlay.h"

#include <gtest/gtest.h>

TEST(FindBufferSizeControl, FindsTheControlABufferLabelIsAttachedTo)
{
    juce::Component root, panel, group;
    juce::Label loose("", "buffer without a control"), rate("", "Sample rate:"), buffer("", "Audio buffer size:");
    juce::ComboBox rateBox, bufferBox;
    rate.attachToComponent(&rateBox, true);
    buffer.attachToComponent(&bufferBox, true);

    EXPECT_EQ(findBufferSizeControl(nullptr), nullptr);
    EXPECT_EQ(findBufferSizeControl(&root), nullptr);

    root.addChildComponent(panel);
    panel.addChildComponent(loose);
    panel.addChildComponent(rate);
    panel.addChildComponent(rateBox);
    EXPECT_EQ(findBufferSizeControl(&root), nullptr) << "an unattached label and another label's control";

    panel.addChildComponent(group);
    group.addChildComponent(buffer);
    group.addChildComponent(bufferBox);
    EXPECT_EQ(findBufferSizeControl(&root), &bufferBox) << "found below nested components";

    // The control need not be a sibling, nor visible.
    juce::Slider elsewhere;
    buffer.attachToComponent(&elsewhere, false);
    EXPECT_EQ(findBufferSizeControl(&root), &elsewhere);
    // The slider was declared after the label, so it is destroyed first. The label lets go of it
    // here, and the containers give up their children before the locals go out of scope.
    buffer.attachToComponent(nullptr, false);
    panel.removeAllChildren();
    group.removeAllChildren();
}
