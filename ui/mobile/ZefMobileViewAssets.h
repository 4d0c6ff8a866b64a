#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The compiled-in art and faces of the small-screen main views. The views'
    own keys are the mobile resources; the rest is shared with the desktop
    view and the section pages, so every layout shows the same hardware.
    Images come from the framework's image cache, keyed by their data, so a
    picture that many keys show is decoded once. */
struct ZefMobileViewAssets
{
    /** A key's pictures: normal, under the mouse, pressed. */
    struct KeyImages
    {
        juce::Image normal, over, down;
    };

    /** Light beige step key, 208 x 128: program and VALUE - and +. */
    static KeyImages smallPanelButtonImage();
    /** Light beige wide key, 288 x 128: the eight page keys. */
    static KeyImages pageButtonImage();
    /** Red key, 128 x 128: WRITE. */
    static KeyImages writeButtonImage();
    /** White piano keys on dark grey, 128 x 128: KEYB. */
    static KeyImages keyboardIcon();
    /** White gear on a blue disc, 128 x 128: SETTINGS. */
    static KeyImages settingsIcon();

    /** 11 frames of 64 x 24, unlit dark red to full red: every LED. */
    static juce::Image redLedStrip();
    static constexpr int redLedFrames = 11;
    /** 101 frames of 280 x 12, a bar from the left end: breath, glide, CPU. */
    static juce::Image levelBarStrip();
    /** 101 frames of 280 x 12, a bar from the centre: vibrato, pitch bend. */
    static juce::Image positionBarStrip();
    /** The width of the position bar's centre mark in the strip's pixels. */
    static constexpr float positionBarMarkWidth = 4.0f;
    static constexpr int barFrames = 101;

    /** The program's text face (the look-and-feel's default sans-serif). */
    static juce::Typeface::Ptr createUiTypeface();
    /** The 5 x 7 dot-matrix face of the LCD line ("LCD 5x7"). */
    static juce::Typeface::Ptr createLcdTypeface();
    /** The seven-segment style face of the maker and product names. */
    static juce::Typeface::Ptr createSevenSegmentTypeface();

    /** A font of the face at the height; the default sans-serif face at that
        height when the face could not be made. Faces made from memory are
        only found through their pointer, never by family name. */
    static juce::Font fontOf(const juce::Typeface::Ptr& face, float height);
};
