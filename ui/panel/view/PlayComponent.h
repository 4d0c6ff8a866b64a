#pragma once

#include "ui/panel/view/FilmstripSliderLookAndFeel.h"
#include "ui/panel/view/PanelPageOverlay.h"
#include "ui/panel/view/RerComponent.h"
#include "ui/panel/view/ScaledImageCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ZEFAudioProcessor;

/** The desktop play view, 1024 x 768: the front panel above fifteen effect
    knobs (exciter, doubling, delay, reverb, equaliser) over a picture of
    five rack units that carries their captions. It runs no change pump:
    the knobs follow the engine through the knob runtime, the panel through
    its own. A click on the panel's LCD opens the program list and SETTINGS
    the settings page, each over the whole view. */
class PlayComponent : public juce::Component, public juce::Slider::Listener
{
public:
    class Runtime;

    static constexpr int designWidth = 1024, designHeight = 768;
    static constexpr int numKnobs = 15, knobSize = 32;

    struct KnobPlace
    {
        const char* label;
        int module;      // effect block, as ZefManager numbers its modules
        int position;    // parameter within the block
        int x, y;
        int initialMinimum, initialMaximum;
    };
    /** The knobs in declaration, construction and binding order. */
    static const std::array<KnobPlace, numKnobs> knobPlaces;

    /** Makes the program list overlay for a processor; it calls close when
        it asks to close. Empty: the LCD opens nothing. */
    using OverlayFactory = PanelPageOverlay::PageFactory;
    /** The program list the play view opens: the desktop program list in
        selection mode unless replaced. */
    static OverlayFactory& programListFactory();

    PlayComponent();
    ~PlayComponent() override;

    /** Binds the knobs and the panel to the processor, which must outlive
        the view. May be called again; each call replaces both runtimes.
        The panel's runtime reads panelClock (empty: the real clock). */
    void bindProcessor(ZEFAudioProcessor& processor, std::function<double()> panelClock = {});

    RerComponent& getPanel() noexcept { return *panel; }
    juce::Slider& getKnob(int index) noexcept { return *knobs[(size_t)index]; }
    Runtime* getKnobRuntime() const noexcept { return knobRuntime.get(); }
    juce::Component* getSettingsOverlay() const noexcept { return settingsOverlay.component.get(); }
    juce::Component* getProgramListOverlay() const noexcept { return programListOverlay.component.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Knob behaviour lives in the knob runtime's callbacks. */
    void sliderValueChanged(juce::Slider*) override {}

private:
    /** One of the view's overlays; closing once it asked to close, while
        its deletion waits for a later pass of the message loop. */
    struct Overlay
    {
        std::unique_ptr<juce::Component> component;
        bool closing = false;
    };
    /** Makes an overlay's component, given the close it is to call; may
        return null (nothing to show). */
    using OverlayMaker = std::function<std::unique_ptr<juce::Component>(std::function<void()> close)>;

    void showProgramList(ZEFAudioProcessor& processor);
    void showSettings(ZEFAudioProcessor& processor);
    /** Shows the open overlay, or one made anew when there is none or the
        open one asked to close. A close deletes on a later pass of the
        message loop, never from inside the overlay's own callback, only the
        overlay that asked, and nothing once the view is gone. */
    void openOverlay(Overlay PlayComponent::*slot, const OverlayMaker& make);
    void showOverlay(juce::Component& overlay);
    void deleteClosedOverlay(Overlay PlayComponent::*slot, juce::Component* asking);

    Overlay settingsOverlay;
    Overlay programListOverlay;
    /** Overlays that asked to close and were replaced by a reopen before
        their deletion came; hidden until it comes. */
    std::vector<std::unique_ptr<juce::Component>> replacedOverlays;
    std::unique_ptr<Runtime> knobRuntime;
    std::unique_ptr<RerComponent> panel;
    std::array<std::unique_ptr<juce::Slider>, numKnobs> knobs;
    std::array<FilmstripSliderLookAndFeel, numKnobs> knobLooks;
    ScaledImageCache background; // 2048 x 1536, drawn at half size
    juce::WeakReference<PlayComponent>::Master masterReference;
    friend class juce::WeakReference<PlayComponent>;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlayComponent)
};
