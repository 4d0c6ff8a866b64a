/*
 * Places the resize grip over the editor and turns its drags into new editor bounds. update()
 * creates and positions the grip; the grip then calls startDrag() once and dragBy() for each
 * movement.
 */
#include "wrapper/ResizerOverlay.h"

#include "wrapper/WrapperResizeGrip.h"

ResizerOverlay::ResizerOverlay(juce::AudioProcessorEditor& ownerComponent) : owner(ownerComponent) {}

ResizerOverlay::~ResizerOverlay()
{
    // The owner outlives this object's grip, so the grip leaves its child list before being
    // deleted.
    if (grip != nullptr)
        owner.removeChildComponent(grip.get());
}

void ResizerOverlay::update()
{
    if (owner.getPeer() == nullptr)
        return;
    if (grip == nullptr)
    {
        grip = std::make_unique<WrapperResizeGrip>(*this);
        grip->setBounds(0, 0, WrapperResizeGrip::size, WrapperResizeGrip::size);
    }
    grip->setBounds(owner.getWidth() - WrapperResizeGrip::size, owner.getHeight() - WrapperResizeGrip::size,
                    WrapperResizeGrip::size, WrapperResizeGrip::size);
    const int count = owner.getNumChildComponents();
    // The last child is the frontmost, so nothing is reordered when the grip is already there.
    if (count == 0 || owner.getChildComponent(count - 1) != grip.get())
    {
        if (grip->getParentComponent() != &owner)
            owner.addAndMakeVisible(*grip);
        else
            grip->toFront(false);
    }
}

void ResizerOverlay::startDrag() { dragStartBounds = owner.getBounds(); }

void ResizerOverlay::dragBy(int dx, int dy)
{
    // Sizes derive from the press, not the current bounds, so repeated calls do not add up: 400
    // wide with dx 30 gives 430 each time.
    const int width = juce::jmax(1, dragStartBounds.getWidth() + dx);
    const int height = juce::jmax(1, dragStartBounds.getHeight() + dy);
    const juce::Rectangle<int> wanted(dragStartBounds.getX(), dragStartBounds.getY(), width, height);

    if (auto* constrainer = owner.getConstrainer())
        constrainer->setBoundsForComponent(&owner, wanted, false, false, true, true);
    else
        owner.setBounds(wanted);
}
