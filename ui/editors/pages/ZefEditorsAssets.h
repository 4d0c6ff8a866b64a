#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The editing views' compiled-in art: the section pages' backgrounds, the
    LCD window, the square key, the red LED strip, and the 5 x 7 dot-matrix
    LCD face that the value displays of the pages, the views and the program
    list's name editor use. Images come from the framework's image cache, so
    each is decoded once and then shared. */
struct ZefEditorsAssets
{
    /** The backgrounds, each 576 x 576, twice a page's design size. */
    enum class PageArt
    {
        vcoSource1,
        vcoSource2,
        vcf,
        vca,
        breath,
        vibrato,
        effects,
        master
    };

    /** Frames of ledStrip, stacked top to bottom, dark to bright. */
    static constexpr int ledFrames = 11;

    /** A new drawable of a page's background. */
    static std::unique_ptr<juce::Drawable> pageBackground(PageArt art);

    /** The green LCD window, 120 x 40. */
    static juce::Image lcdWindow();
    /** The square key, 128 x 128: plain, lighter (mouse over), darker (down). */
    static juce::Image keyNormal();
    static juce::Image keyOver();
    static juce::Image keyDown();
    /** The red LED, 64 x 264: ledFrames frames of 64 x 24. */
    static juce::Image ledStrip();
    /** The plain panel surface, for places a hidden control leaves empty. */
    static juce::Image panelTexture();

    /** The LCD face, "LCD 5x7" Regular, parsed once and shared while any
        holder lives. Fonts are made from the typeface itself, never looked up
        by its family name, which the system does not know. */
    struct LcdFace
    {
        juce::Typeface::Ptr typeface = createLcdTypeface();

        /** The face at a height, in the units of the component it labels. */
        juce::Font font(float height) const;
    };

    /** A new instance of the LCD face, read from the compiled-in font data
        (OpenType with CFF outlines, read through FreeType). */
    static juce::Typeface::Ptr createLcdTypeface();
};
