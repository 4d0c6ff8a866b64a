#pragma once

namespace vlm
{
/** Keeps the binary that holds this code (the plug-in's shared library)
    loaded until the process ends, whatever its host unloads: for a thread of
    ours that is left to end by itself and still runs its code. Once is
    enough; in an executable it changes nothing. Any thread. */
void keepBinaryLoaded();
} // namespace vlm
