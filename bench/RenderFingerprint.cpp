// Prints one fingerprint per built-in program and accuracy: a hash of every
// output sample of a legato phrase through the whole engine, blown with
// changing breath, then the program's name. Two builds whose fingerprints
// agree render bit-identical sound; run it before and after a change that must
// not alter the output, or one that must alter only some programs (a
// revoicing) to see that the others kept their sound.
#include "engine/ZefFX.h"
#include "engine/ZefManager.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
void send(ZefManager& manager, int status, int data1, int data2)
{
    manager.midiIn(static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                   static_cast<std::uint8_t>(data2));
}

void render(ZefManager& manager, int samples, std::uint64_t& hash)
{
    std::vector<float> left(256), right(256);
    for (int done = 0; done < samples; done += 256)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        manager.renderBlock(left.data(), right.data(), 256);
        for (int i = 0; i < 256; ++i)
            for (float s : {left[static_cast<size_t>(i)], right[static_cast<size_t>(i)]})
            {
                std::uint32_t bits;
                std::memcpy(&bits, &s, sizeof bits);
                hash = (hash ^ bits) * 1099511628211ull;
            }
    }
}
} // namespace

int main()
{
    constexpr double rate = 48000.0;
    for (int accuracy = 0; accuracy < 2; ++accuracy)
        for (int program = 0; program < ZefManager::numFactoryPrograms; ++program)
        {
            ZefManager manager;
            manager.setSampleRate(rate);
            manager.setGlobalParameter(27, static_cast<float>(accuracy));
            manager.setCurrentProgram(program);
            std::uint64_t hash = 1469598103934665603ull;
            send(manager, 0xB0, 2, 110);
            int previous = -1;
            for (int note : {60, 64, 67, 72})
            {
                send(manager, 0x90, note, 100);
                if (previous >= 0)
                    send(manager, 0x80, previous, 0);
                previous = note;
                render(manager, 12000, hash);
                send(manager, 0xB0, 2, 60 + note % 7 * 8);
            }
            send(manager, 0x80, previous, 0);
            send(manager, 0xB0, 2, 0);
            render(manager, 24000, hash);
            std::printf("accuracy %d program %2d %016llx %s\n", accuracy, program,
                        static_cast<unsigned long long>(hash), manager.getProgramName(program).c_str());
        }
    return 0;
}
