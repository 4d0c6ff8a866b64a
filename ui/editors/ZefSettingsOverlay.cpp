/*
 * Searches a component tree depth first for the component attached to the first label whose text
 * contains "buffer" in lower case, testing each label before its own children.
 */
#include "ui/editors/ZefSettingsOverlay.h"

juce::Component* findBufferSizeControl(juce::Component* root)
{
    if (root == nullptr)
        return nullptr;
    for (auto* child : root->getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*>(child))
            if (auto* attached = label->getAttachedComponent())
                if (label->getText().contains("buffer"))
                    return attached;
        if (auto* found = findBufferSizeControl(child))
            return found;
    }
    return nullptr;
}
