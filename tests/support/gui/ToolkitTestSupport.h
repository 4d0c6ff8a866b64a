#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Helpers for the toolkit's view tests: a real window on the (virtual)
    display, events sent through its peer as the windowing system would, the
    message loop run for a while, and components rendered to images. */
namespace toolkittest
{
/** A top-level window holding one content component; it is on the desktop,
    visible and focused, so keyboard focus and mouse events work. */
class TestWindow
{
public:
    explicit TestWindow(int width = 400, int height = 300);
    ~TestWindow();

    juce::Component& content() { return root; }
    juce::ComponentPeer& peer() const;

    /** Sends a press at a point of the component (its own coordinates) and
        the matching release, through the window's peer. */
    void click(juce::Component& target, juce::Point<int> where,
               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void mouseDown(juce::Component& target, juce::Point<int> where,
                   juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void mouseDrag(juce::Component& target, juce::Point<int> where,
                   juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void mouseUp(juce::Component& target, juce::Point<int> where);
    void wheel(juce::Component& target, juce::Point<int> where, float deltaY);

    /** Delivers a key press to the focused component, as the peer does. */
    bool pressKey(const juce::KeyPress& key);
    /** Types each character of the text as a key press. */
    void type(const juce::String& text);

private:
    void send(juce::Component& target, juce::Point<int> where, juce::ModifierKeys mods);

    struct Background : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff505860)); }
    };

    Background root;
    juce::int64 eventTime = 1000;
};

/** Counts the repaint requests of a component, without any window: it takes
    the place of the component's cached image (which the component then owns)
    and stops each request there. The component must be visible; its own
    rendering (snapshots) does not work while the counter is attached. */
class RepaintCounter : public juce::CachedComponentImage
{
public:
    static RepaintCounter& attachTo(juce::Component& component);

    int count = 0;
    /** The union of the areas asked for, in the component's coordinates;
        all of it for a repaint of the whole. */
    juce::Rectangle<int> area;

    void reset() { count = 0, area = {}; }

    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate(owner->getLocalBounds()); }
    bool invalidate(const juce::Rectangle<int>& r) override
    {
        return ++count, area = area.getUnion(r), false;
    }
    void releaseResources() override {}

private:
    juce::Component* owner = nullptr;
};

/** Keeps Xlib from ending the process on the harmless errors of windows
    made without a window manager (TestWindow does this itself). */
void tolerateXErrors();

/** Runs the message loop for the given time (timers, async calls, repaints). */
void pump(int milliseconds = 20);

/** Runs the message loop until the condition holds or the time is up;
    returns the condition's final value. The default time is generous: a
    busy machine may hold up what the test waits for by seconds. */
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 30000);

/** The component rendered on its own into an ARGB image at scale 1. */
juce::Image snapshot(juce::Component& component);

/** The number of pixels of an image area whose colour is within the
    tolerance of the given one (on each channel). */
int countPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 0);

/** Sum of the absolute channel differences of two images of equal size. */
juce::int64 imageDifference(const juce::Image& a, juce::Image b);

/** Writes an image for a human to look at into the test output folder
    ($VLM_TEST_OUTPUT_DIR or the system's temporary folder). */
juce::File savePreview(const juce::Image& image, const juce::String& fileName);
} // namespace toolkittest
