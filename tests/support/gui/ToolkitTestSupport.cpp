/*
 * Puts a component into a real desktop window and drives it by calling the peer's mouse, wheel and
 * key handlers, with event times that the window counts up itself. Presses, drags and releases
 * share one send step, which converts the point and sets JUCE's global modifier state to match.
 * Beside the window stand a repaint counter installed as a component's cached image, functions
 * that run the message loop, and helpers that render, count, compare and save pixels.
 */
#include "tests/support/gui/ToolkitTestSupport.h"

namespace toolkittest
{
// tolerateXErrors is in XErrorTolerance.cpp, apart from JUCE: Xlib's macros
// clash with its names.

TestWindow::TestWindow(int width, int height)
{
    // Has to come before addToDesktop, since creating the window can already raise the X errors to
    // be ignored.
    tolerateXErrors();
    root.setBounds(40, 40, width, height);
    root.setOpaque(true);
    root.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    root.setVisible(true);
    // A focus request made before the window is mapped is lost: ask again
    // until the window has the focus.
    pumpUntil(
        [this]
        {
            if (root.isShowing() && peer().isFocused())
                return true;
            root.toFront(true);
            return false;
        },
        30000);
    jassert(peer().isFocused());
}

TestWindow::~TestWindow()
{
    root.removeFromDesktop();
}

juce::ComponentPeer& TestWindow::peer() const
{
    auto* p = root.getPeer();
    jassert(p != nullptr);
    return *p;
}

void TestWindow::send(juce::Component& target, juce::Point<int> where, juce::ModifierKeys mods)
{
    // The peer expects positions relative to root: point (5, 5) of a child placed at (20, 30) is
    // sent as (25, 35).
    const auto inRoot = root.getLocalPoint(&target, where).toFloat();
    juce::ModifierKeys::currentModifiers = mods;
    peer().handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inRoot, mods,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, eventTime += 50);
}

// Sends a move without buttons first, so the pointer is already over the target when the button
// goes down.
void TestWindow::mouseDown(juce::Component& target, juce::Point<int> where, juce::ModifierKeys mods)
{
    send(target, where, mods.withoutMouseButtons());
    send(target, where, mods);
}

void TestWindow::mouseDrag(juce::Component& target, juce::Point<int> where, juce::ModifierKeys mods)
{
    send(target, where, mods);
}

void TestWindow::mouseUp(juce::Component& target, juce::Point<int> where)
{
    // Reads back the modifiers that the last send stored and drops only the buttons, so a
    // shift-click is released with shift still held.
    send(target, where, juce::ModifierKeys::currentModifiers.withoutMouseButtons());
}

void TestWindow::click(juce::Component& target, juce::Point<int> where, juce::ModifierKeys mods)
{
    mouseDown(target, where, mods);
    mouseUp(target, where);
    // Keep successive clicks from counting as double clicks.
    eventTime += 1000;
}

void TestWindow::wheel(juce::Component& target, juce::Point<int> where, float deltaY)
{
    // Vertical motion only, marked as neither reversed, smooth nor inertial.
    juce::MouseWheelDetails details{0.0f, deltaY, false, false, false};
    peer().handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse,
                            root.getLocalPoint(&target, where).toFloat(), eventTime += 50, details);
}

bool TestWindow::pressKey(const juce::KeyPress& key)
{
    juce::ModifierKeys::currentModifiers = key.getModifiers();
    const bool used = peer().handleKeyPress(key);
    // Clears all modifiers so that a shortcut's keys do not carry over into the next event. This
    // also forgets a mouse button held since mouseDown.
    juce::ModifierKeys::currentModifiers = {};
    return used;
}

void TestWindow::type(const juce::String& text)
{
    for (auto c : text)
        pressKey(juce::KeyPress((int)c, {}, c));
}

// The component owns the counter from here on, so the returned reference is valid only until the
// component is destroyed or gets another cached image.
RepaintCounter& RepaintCounter::attachTo(juce::Component& component)
{
    auto* counter = new RepaintCounter();
    counter->owner = &component;
    component.setCachedComponentImage(counter);
    component.setVisible(true);
    counter->reset(); // becoming visible asked for one
    return *counter;
}

void pump(int milliseconds)
{
    // JUCE offers this call only when JUCE_MODAL_LOOPS_PERMITTED is enabled, and it must run on
    // the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

bool pumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    // The condition is tested before the first pump, so one that already holds returns without
    // running the loop. It is called again after every pump and may act as well as test, as the
    // TestWindow constructor's does.
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return condition();
        pump(5);
    }
    return true;
}

juce::Image snapshot(juce::Component& component)
{
    // An opaque component renders to an image without alpha; converting gives all snapshots the
    // same format.
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f)
        .convertedToFormat(juce::Image::ARGB);
}

int countPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    // Clipping keeps the reads inside the pixel data; an area wholly outside the image counts 0.
    area = area.getIntersection(image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = data.getPixelColour(x, y);
            // With tolerance 2, a wanted red of 100 accepts 98 to 102; all four channels, alpha
            // included, must pass.
            if (std::abs(c.getRed() - colour.getRed()) <= tolerance &&
                std::abs(c.getGreen() - colour.getGreen()) <= tolerance &&
                std::abs(c.getBlue() - colour.getBlue()) <= tolerance &&
                std::abs(c.getAlpha() - colour.getAlpha()) <= tolerance)
                ++count;
        }
    return count;
}

juce::int64 imageDifference(const juce::Image& a, juce::Image b)
{
    // Images of different size give the largest possible value, so a check for a small difference
    // fails.
    if (a.getBounds() != b.getBounds())
        return std::numeric_limits<juce::int64>::max();
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    juce::int64 sum = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = da.getPixelColour(x, y), cb = db.getPixelColour(x, y);
            // A pixel (10, 20, 30) against (12, 20, 25) with equal alpha adds 2 + 0 + 5 + 0 = 7.
            sum += std::abs(ca.getRed() - cb.getRed()) + std::abs(ca.getGreen() - cb.getGreen()) +
                   std::abs(ca.getBlue() - cb.getBlue()) + std::abs(ca.getAlpha() - cb.getAlpha());
        }
    return sum;
}

juce::File savePreview(const juce::Image& image, const juce::String& fileName)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable("VLM_TEST_OUTPUT_DIR", {});
    const juce::File folder =
        dir.isNotEmpty()
            ? juce::File(dir)
            : juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vlm-toolkit-previews");
    folder.createDirectory();
    const auto file = folder.getChildFile(fileName);
    // FileOutputStream appends to an existing file, so an earlier preview has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}
} // namespace toolkittest
