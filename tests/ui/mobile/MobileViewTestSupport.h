#pragma once

// What the small-screen main views' tests share: the layout-table rows and
// their check against a built child, and the engine and MIDI probes.

#include "tests/processor/device/DeviceTestSupport.h"
#include "ui/toolkit/Q7Led.h"

#include <gtest/gtest.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <optional>
#include <thread>
#include <vector>

namespace vlm::test::mobile
{
using Bytes = std::vector<std::vector<std::uint8_t>>;

/** How many entries of the engine's listener list are this listener. */
inline int listenerEntries(ZefManager& engine, const ZefManagerListener* listener)
{
    int entries = 0;
    engine.callListeners([&](ZefManagerListener& l) { entries += (&l == listener) ? 1 : 0; });
    return entries;
}

/** The messages waiting in the processor's injected-MIDI queue. */
inline Bytes injectedMidi(ZEFAudioProcessor& processor)
{
    Bytes list;
    for (const auto metadata : processor.getPendingInjectedMidi())
        list.push_back(vlm::test::bytesOf(metadata.getMessage()));
    return list;
}

/** Lets the audio thread take the queued messages, as its next block does. */
inline void drainInjectedMidi(ZEFAudioProcessor& processor)
{
    std::thread audio(
        [&processor]
        {
            juce::AudioBuffer<float> buffer(2, 64);
            juce::MidiBuffer midi;
            processor.processBlock(buffer, midi);
        });
    audio.join();
}

/** An LED at full value. */
inline bool lit(const q7juce::Q7Led* led)
{
    return led->getValue() >= 1.0f;
}

//==============================================================================
// Layout tables: one row per control, in the order the view makes them.

enum class Kind
{
    label,
    imageButton,
    textButton,
    led,
    slider,
    keyboard,
    area
};

struct Row
{
    Kind kind;
    juce::Rectangle<int> bounds;
    /** Label or button text; empty: not compared. */
    const char* text = "";
    float fontHeight = 0.0f;
    int justification = 0;
    /** Label text colour; none: the look-and-feel's. */
    std::optional<juce::uint32> colour = std::nullopt;
    /** The face's family; empty: the default face. */
    const char* face = "";
    /** Image keys: the pictures' width (0: none) and whether they keep their
        proportions. */
    int imageWidth = 0;
    bool keepsProportions = false;
    /** Film strips: frame count and strip width. */
    int frames = 0;
    int stripWidth = 0;
};

/** Justifications: centred-left, centred, centred-right. */
constexpr int cl = juce::Justification::centredLeft, cc = juce::Justification::centred,
              cr = juce::Justification::centredRight;
constexpr juce::uint32 black = 0xff000000, white = 0xffffffff;

inline Row label(juce::Rectangle<int> bounds, const char* text, float height, int justification,
                 std::optional<juce::uint32> colour = black, const char* face = "")
{
    Row row{Kind::label, bounds, text, height, justification, colour};
    row.face = face;
    return row;
}
inline Row key(juce::Rectangle<int> bounds, int imageWidth, bool keepsProportions)
{
    Row row{Kind::imageButton, bounds};
    row.imageWidth = imageWidth;
    row.keepsProportions = keepsProportions;
    return row;
}
inline Row led(juce::Rectangle<int> bounds, int frames = 11, int stripWidth = 64)
{
    Row row{Kind::led, bounds};
    row.frames = frames;
    row.stripWidth = stripWidth;
    return row;
}
inline Row meter(juce::Rectangle<int> bounds)
{
    return led(bounds, 101, 280);
}

/** Whether the child is of the row's kind. */
inline bool hasKind(juce::Component& child, Kind kind)
{
    switch (kind)
    {
        case Kind::label:
            return dynamic_cast<juce::Label*>(&child) != nullptr;
        case Kind::imageButton:
            return dynamic_cast<juce::ImageButton*>(&child) != nullptr;
        case Kind::textButton:
            return dynamic_cast<juce::TextButton*>(&child) != nullptr;
        case Kind::led:
            return dynamic_cast<q7juce::Q7Led*>(&child) != nullptr;
        case Kind::slider:
            return dynamic_cast<juce::Slider*>(&child) != nullptr;
        case Kind::keyboard:
            return dynamic_cast<juce::MidiKeyboardComponent*>(&child) != nullptr;
        case Kind::area:
            return typeid(child) == typeid(juce::Component);
    }
    return false;
}

/** Checks a built child against its row. */
inline void expectRow(juce::Component& child, const Row& row)
{
    ASSERT_TRUE(hasKind(child, row.kind));
    EXPECT_EQ(child.getBounds(), row.bounds);
    EXPECT_TRUE(child.getName().isEmpty()) << "no component name: the base would take it for a parameter";
    if (auto* text = dynamic_cast<juce::Label*>(&child))
    {
        if (juce::String(row.text).isNotEmpty())
        {
            EXPECT_EQ(text->getText(), row.text);
        }
        EXPECT_FLOAT_EQ(text->getFont().getHeight(), row.fontHeight);
        EXPECT_EQ(text->getFont().getTypefaceStyle(), "Regular");
        if (juce::String(row.face).isNotEmpty())
        {
            EXPECT_EQ(text->getFont().getTypefacePtr()->getName(), row.face);
        }
        else
        {
            EXPECT_EQ(text->getFont().getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        }
        EXPECT_EQ(text->getJustificationType().getFlags(), row.justification);
        EXPECT_EQ(text->isColourSpecified(juce::Label::textColourId), row.colour.has_value());
        if (row.colour.has_value())
        {
            EXPECT_EQ(text->findColour(juce::Label::textColourId).getARGB(), *row.colour);
        }
        EXPECT_EQ(text->findColour(juce::TextEditor::textColourId).getARGB(), black);
        EXPECT_EQ(text->findColour(juce::TextEditor::backgroundColourId).getAlpha(), 0);
        EXPECT_FALSE(text->isEditableOnSingleClick() || text->isEditableOnDoubleClick());
    }
    if (auto* button = dynamic_cast<juce::ImageButton*>(&child))
    {
        const auto normal = button->getNormalImage();
        EXPECT_EQ(normal.isValid() ? normal.getWidth() : 0, row.imageWidth);
        if (row.imageWidth > 0)
        {
            EXPECT_TRUE(button->getOverImage().isValid() && button->getDownImage().isValid());
        }
        // Kept proportions centre a square picture in a wide key; stretched
        // ones fill it. A key without pictures takes clicks everywhere.
        EXPECT_TRUE(static_cast<juce::Component*>(button)->hitTest(1, 1));
    }
    if (auto* textButton = dynamic_cast<juce::TextButton*>(&child))
    {
        EXPECT_EQ(textButton->getButtonText(), row.text);
    }
    if (auto* indicator = dynamic_cast<q7juce::Q7Led*>(&child))
    {
        EXPECT_EQ(indicator->getNumFrames(), row.frames);
        EXPECT_EQ(indicator->getImage().getWidth(), row.stripWidth);
    }
}
} // namespace vlm::test::mobile
