/*
 * Lays the front panel and the effect knobs over a background picture and opens two overlay pages
 * above them. The constructor builds the controls without a processor; bindProcessor then attaches
 * the runtimes that drive them and sets the panel's click callbacks. Both pages take one path:
 * openOverlay shows the page in its slot or makes a new one, and the page's close callback queues
 * deleteClosedOverlay on the message loop. Weak references let a queued close outlive the view or
 * the page.
 */
#include "ui/panel/view/PlayComponent.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/panel/view/PlayComponentRuntime.h"
#include "ui/panel/view/RerComponentRuntime.h"
#include "ui/panel/view/RerPanelImages.h"
#include "ui/programs/ZefProgramListLarge.h"
#include "ui/settings/ZEFSettingsComponent.h"

#include <algorithm>

namespace
{
// bindProcessor uses these values as indices into the engine's moduleStart, so the order and the
// start at 1 must match the engine's numbering.
enum Module
{
    exciter = 1,
    doubling,
    delay,
    reverb,
    equaliser
};
} // namespace

// An index here also selects the entry of knobs and knobLooks. Knobs in a block's row stand 186
// pixels apart and the rows 96, to meet the captions in the picture.
const std::array<PlayComponent::KnobPlace, PlayComponent::numKnobs> PlayComponent::knobPlaces = {{
    {"EXC FREQ", exciter, 0, 164, 428, 0, 100},
    {"EXC MIX", exciter, 1, 350, 428, 0, 100},
    {"DOUBL TIME", doubling, 0, 642, 428, 0, 100},
    {"DOUBL MIX", doubling, 1, 828, 428, 0, 100},
    {"DELAY TIME", delay, 0, 216, 524, 0, 100},
    {"DELAY DAMP", delay, 1, 402, 524, 0, 100},
    {"DELAY FB", delay, 2, 588, 524, 0, 100},
    {"DELAY MIX", delay, 3, 774, 524, 0, 100},
    {"REVERB TIME", reverb, 0, 216, 620, 0, 100},
    {"REVERB DAMP", reverb, 1, 402, 620, 0, 100},
    {"REVERB WIDTH", reverb, 2, 588, 620, 0, 100},
    {"REVERB MIX", reverb, 3, 774, 620, 0, 100},
    {"EQ LOW", equaliser, 0, 310, 716, -18, 18},
    {"EQ HIGH", equaliser, 1, 496, 716, -18, 18},
    {"EQ GAIN", equaliser, 2, 682, 716, -18, 18},
}};

PlayComponent::OverlayFactory& PlayComponent::programListFactory()
{
    // One factory for the whole process: replacing it through the returned reference affects every
    // play view from its next opening of the list.
    static OverlayFactory factory = [](ZEFAudioProcessor& processor, std::function<void()> close)
    {
        auto list = std::make_unique<ZefProgramListLarge>(processor, false);
        list->onClose = std::move(close);
        return std::unique_ptr<juce::Component>(std::move(list));
    };
    return factory;
}

PlayComponent::PlayComponent() : panel(std::make_unique<RerComponent>())
{
    addAndMakeVisible(*panel);
    panel->setBounds(0, 0, RerComponent::designWidth, RerComponent::designHeight);
    // Image copies share their pixel data, so all the looks use one strip.
    const auto strip = RerPanelImages::rackKnobStrip();
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& place = knobPlaces[i];
        auto& knob = *(knobs[i] = std::make_unique<juce::Slider>());
        addAndMakeVisible(knob);
        knob.setRange(place.initialMinimum, place.initialMaximum, 1.0);
        knob.setSliderStyle(juce::Slider::Rotary);
        knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        knob.addListener(this);
        knobLooks[i].filmStrip = strip;
        knobLooks[i].numFrames = RerPanelImages::knobFrames;
        knobLooks[i].isVertical = true;
        knob.setLookAndFeel(&knobLooks[i]);
        knob.setBounds(place.x, place.y, knobSize, knobSize);
    }
    // The source is set before setSize, which calls resized while both overlay slots are still
    // empty.
    background.setSource(RerPanelImages::playBackground());
    setSize(designWidth, designHeight);
}

PlayComponent::~PlayComponent()
{
    // The runtimes hold callbacks on the knobs and the panel; every knob
    // leaves its look before the looks go.
    knobRuntime.reset();
    panel.reset();
    for (auto& knob : knobs)
    {
        knob->setLookAndFeel(nullptr);
        knob.reset();
    }
    // From here weak references yield null, so a close still in the message queue finds no view
    // and does nothing.
    masterReference.clear();
}

void PlayComponent::bindProcessor(ZEFAudioProcessor& processor, std::function<double()> panelClock)
{
    // The old runtime goes before the new one binds the same knobs. The member stays null until
    // binding is done and the timer runs.
    knobRuntime.reset();
    auto runtime = std::make_unique<Runtime>(processor, panel.get(), *this);
    const auto& manager = processor.getEngine();
    // The engine's parameter number is the block's start plus the position in it: DELAY MIX is
    // moduleStart[3] + 3.
    for (size_t i = 0; i < knobs.size(); ++i)
        runtime->bind(*knobs[i], manager.moduleStart[(size_t)knobPlaces[i].module] + knobPlaces[i].position,
                      knobPlaces[i].label);
    runtime->startTimer(Runtime::pollIntervalMs);
    knobRuntime = std::move(runtime);

    // The old panel runtime goes before the new one is made: its destructor
    // clears the callbacks on the panel's controls that the new one sets.
    panel->setRuntime(nullptr);
    panel->setRuntime(std::make_unique<RerComponent::Runtime>(*panel, processor, std::move(panelClock)));
    panel->onLcdClicked = [this, &processor] { showProgramList(processor); };
    panel->onSettingsClicked = [this, &processor] { showSettings(processor); };
}

// The slot is a pointer to member, so that the queued close can find it again through the weak
// view instead of holding a reference into a view that may be gone.
void PlayComponent::openOverlay(Overlay PlayComponent::*slot, const OverlayMaker& make)
{
    auto& overlay = this->*slot;
    if (overlay.component == nullptr || overlay.closing)
    {
        juce::WeakReference<PlayComponent> view(this);
        // Shared with the close callback and filled in only after the page exists, because the
        // page needs its callback first. A close called while the page is being made finds it
        // empty and is ignored.
        auto asking = std::make_shared<juce::Component::SafePointer<juce::Component>>();
        auto close = [view, slot, asking]
        {
            auto* v = view.get();
            if (v == nullptr || asking->getComponent() == nullptr)
                return;
            // A page that was already replaced must not mark its successor in the slot as closing.
            if ((v->*slot).component.get() == asking->getComponent())
                (v->*slot).closing = true;
            juce::MessageManager::callAsync(
                [view, slot, asking]
                {
                    if (auto* later = view.get())
                        later->deleteClosedOverlay(slot, asking->getComponent());
                });
        };
        auto made = make(std::move(close));
        // Returning here leaves the slot as it was: a page that is closing stays there until its
        // queued deletion.
        if (made == nullptr)
            return;
        if (overlay.component != nullptr)
        {
            // It asked to close and goes with its queued close, not now.
            overlay.component->setVisible(false);
            replacedOverlays.push_back(std::move(overlay.component));
        }
        overlay.component = std::move(made);
        overlay.closing = false;
        *asking = overlay.component.get();
    }
    showOverlay(*overlay.component);
}

void PlayComponent::deleteClosedOverlay(Overlay PlayComponent::*slot, juce::Component* asking)
{
    // A page that asked to close twice queues two calls; the second finds the pointer already
    // null.
    if (asking == nullptr)
        return;
    auto& overlay = this->*slot;
    if (overlay.component.get() == asking)
    {
        // Done while the overlay still exists, since the call takes a reference to it.
        panel->reclaimFocusFrom(*asking);
        overlay.component.reset();
        overlay.closing = false;
        return;
    }
    // The page was replaced by a reopen: only the old one is deleted, and the slot's new page
    // stays open.
    replacedOverlays.erase(std::remove_if(replacedOverlays.begin(), replacedOverlays.end(),
                                          [asking](const auto& replaced) { return replaced.get() == asking; }),
                           replacedOverlays.end());
}

void PlayComponent::showOverlay(juce::Component& overlay)
{
    // Only a page not yet shown is added and sized; one already open is just brought to the front.
    if (overlay.getParentComponent() != this)
    {
        addAndMakeVisible(overlay);
        overlay.setBounds(getLocalBounds());
    }
    overlay.toFront(true);
    overlay.grabKeyboardFocus();
}

void PlayComponent::showProgramList(ZEFAudioProcessor& processor)
{
    auto& factory = programListFactory();
    if (!factory)
        return;
    // The maker runs before openOverlay returns, so capturing locals by reference is enough; only
    // close lives on in the page.
    openOverlay(&PlayComponent::programListOverlay,
                [&](std::function<void()> close) { return factory(processor, std::move(close)); });
}

void PlayComponent::showSettings(ZEFAudioProcessor& processor)
{
    openOverlay(&PlayComponent::settingsOverlay,
                [&](std::function<void()> close)
                {
                    auto page = std::make_unique<ZEFSettingsComponent>(processor);
                    page->onClose = std::move(close);
                    return std::unique_ptr<juce::Component>(std::move(page));
                });
}

void PlayComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colours::black);
    const auto& picture = background.getSource();
    if (!picture.isValid())
        return;
    // Fits the picture into the design size with its proportions kept: 2048 x 1536 gives 0.5 and
    // fills the view. Another shape is centred, with black bars beside it.
    const float scale = juce::jmin((float)designWidth / (float)picture.getWidth(),
                                   (float)designHeight / (float)picture.getHeight());
    const int width = juce::roundToInt((float)picture.getWidth() * scale);
    const int height = juce::roundToInt((float)picture.getHeight() * scale);
    background.draw(g, {(designWidth - width) / 2, (designHeight - height) / 2, width, height});
}

void PlayComponent::resized()
{
    // Replaced overlays are left out, as they are hidden and only wait for deletion.
    for (auto* overlay : {settingsOverlay.component.get(), programListOverlay.component.get()})
        if (overlay != nullptr)
            overlay->setBounds(getLocalBounds());
}
