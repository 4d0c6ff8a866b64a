#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** A temporary data and home folder for the processor a benchmark makes,
    removed at the end. */
struct BenchDataFolder
{
    explicit BenchDataFolder(const char* name)
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile(name, ""))
    {
        folder.createDirectory();
        setenv("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~BenchDataFolder() { folder.deleteRecursively(); }
    BenchDataFolder(const BenchDataFolder&) = delete;
    BenchDataFolder& operator=(const BenchDataFolder&) = delete;

    const juce::File folder;
};
