/*
 * Shows two live oscilloscopes on a fixed page, each reading a scope buffer that the engine's
 * manager hands out by reference. The constructor does all the layout, so nothing has to move
 * later.
 */
#include "ui/editors/pages/ZefMobileMeterEditor.h"

#include "engine/ZefManager.h"
#include "ui/editors/pages/ZefSectionEditor.h"
#include "ui/editors/ZefScopeComponent.h"

ZefMobileMeterEditor::ZefMobileMeterEditor(ZEFAudioProcessor& owner, int source)
    : ZefMobileEditorBase(owner, source)
{
    // For top 152 the caption covers y 152 to 168 and the scope 168 to 280, leaving 8 units below
    // it on the 288-unit page.
    const auto addScope = [this](std::unique_ptr<ZefScopeComponent>& scope,
                                 std::unique_ptr<juce::Label>& caption, const juce::String& text, int top)
    {
        scope = std::make_unique<ZefScopeComponent>();
        addAndMakeVisible(*scope);
        scope->setBounds(8, top + 16, 272, 112);
        caption = std::make_unique<juce::Label>(juce::String(), text);
        ZefSectionEditor::styleCaption(*caption, 15.0f, juce::Justification::centred);
        addAndMakeVisible(*caption);
        caption->setBounds(8, top, 272, 16);
    };
    addScope(source1Scope, source1Caption, "SOURCE 1", 8);
    addScope(source2Scope, source2Caption, "SOURCE 2", 152);

    source1Scope->setSource(&manager->getScopeBuffer(source1Tap));
    source2Scope->setSource(&manager->getScopeBuffer(source2Tap));
    setSize(designSize, designSize);
}

// Deletes the children in creation order; left to the language, the members would go in reverse.
// It is defined here because the header only forward-declares ZefScopeComponent, and deleting one
// needs the full type.
ZefMobileMeterEditor::~ZefMobileMeterEditor()
{
    source1Scope.reset();
    source1Caption.reset();
    source2Scope.reset();
    source2Caption.reset();
}

void ZefMobileMeterEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(ZefSectionEditor::pageColour));
}

void ZefMobileMeterEditor::resized() {}
