#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ZEFAudioProcessor;

/** A small-screen page (a settings menu or a program list, laid out for
    568 x 320) over a view of another size: the page keeps its design size
    and is scaled uniformly to fit, at the top-left corner, over the pages'
    own background colour. */
class PanelPageOverlay : public juce::Component
{
public:
    static constexpr int pageWidth = 568, pageHeight = 320;
    static constexpr juce::uint32 backgroundArgb = 0xFF323E44;

    /** Makes a page for a processor; the page calls close when it asks to
        close. It may return null (nothing to show). */
    using PageFactory = std::function<std::unique_ptr<juce::Component>(ZEFAudioProcessor&, std::function<void()> close)>;

    explicit PanelPageOverlay(std::unique_ptr<juce::Component> hostedPage);
    ~PanelPageOverlay() override;

    juce::Component& getPage() const noexcept { return *page; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<juce::Component> page;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanelPageOverlay)
};
